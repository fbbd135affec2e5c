/*
 * Gives a clickable place on the farm its hover mark and its way of ordering the farmer about. A
 * press goes through the base button, then the pause test, then orderTask, which queues a task at
 * the next unused click offset or explains the refusal. The number of tasks already aimed at the
 * area serves as the index of that offset, so the shared game state decides where the next one
 * lands. The area enters the farm's list when built and leaves it when destroyed.
 */
#include "game/farm/cActionArea.h"

#include <algorithm>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/DXColor.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cPicture.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cInstrument.h"

namespace
{

// The tint of a hovered area when "Info" gives no "OverlayColor".
constexpr float kDefaultOverlayShade = 32.0f / 255.0f;
// Drawn with the multiplying blend, only on the pixels the area marked.
constexpr unsigned kAreaOverlayFlags = Engine::RenderFlag::kBlendScaled | Engine::RenderFlag::kMasked;
// The overlay lies this far in front of its area.
constexpr float kAreaOverlayDepthStep = 0.001f;

} // namespace

cActionArea::cActionArea(int id, Engine::cView* parent, int type)
    : cTips<cFieldObject<Engine::cAnimButton>>(parent), m_type(type), m_id(id)
{
    m_overlay = new Engine::cPicture(this);
    m_overlay->setColor(DXColor(kDefaultOverlayShade, kDefaultOverlayShade, kDefaultOverlayShade, 1.0f));
    // Registration runs inside the base constructor, before any derived part exists, so the farm
    // may use only what is set by now, such as the type and the id.
    if (cFarm* farm = cFarm::getInstance())
        farm->registerArea(this, id);
}

cActionArea::~cActionArea()
{
    if (cFarm* farm = cFarm::getInstance())
        farm->unregisterArea(this);
    sGameState::instance()->forgetTaskView(this);
}

Vector2 cActionArea::getWorkPosition() const
{
    return getPosition();
}

Vector2 cActionArea::getClickPoint(std::size_t i) const
{
    if (m_click_offsets.empty())
        return getPosition();
    // The index is clamped: with three offsets, i = 5 uses offset 2.
    return getPosition() + m_click_offsets[std::min(i, m_click_offsets.size() - 1)];
}

bool cActionArea::queueTask()
{
    sGameState& state = *sGameState::instance();
    const std::size_t aimed = static_cast<std::size_t>(state.countTasksFor(this));
    // With three offsets and one task already aimed here, the next goes to offset 1; with three
    // tasks the area is full. An area without offsets takes no task at all, since 0 >= 0.
    if (aimed >= m_click_offsets.size())
        return false;
    state.queueTask(this, getPosition() + m_click_offsets[aimed]);
    // A full queue takes no more.
    return static_cast<std::size_t>(state.countTasksFor(this)) > aimed;
}

void cActionArea::orderTask()
{
    if (queueTask() || m_click_offsets.empty())
        return;
    // The click is not lost in silence: he has every order this place takes already, or his queue is full.
    const bool ordered_here =
        static_cast<std::size_t>(sGameState::instance()->countTasksFor(this)) >= m_click_offsets.size();
    // When both reasons hold, the one about this place is given, because it is tested first.
    refuseOnFarm(ordered_here ? L"Already ordered: he will come here"
                              : L"He has enough orders: wait until he is done with one",
                 getPosition());
}

void cActionArea::load(const Engine::iXML& node)
{
    cTips<cFieldObject<Engine::cAnimButton>>::load(node);
    m_overlay->setSize(getSize());
    m_overlay->setPosition(Vector2(getPosition().x, getPosition().y - getHeightOffset()));
    m_overlay->setDeep(getDeep() + kAreaOverlayDepthStep);

    Engine::iXML* info = nullptr;
    if (node.getChild("Info", info) && info)
    {
        // Parsing starts from the colour set in the constructor, which stays when the node gives
        // none.
        DXColor color = m_overlay->getColor();
        parseDXColor(color, info->getAttribute(L"OverlayColor"));
        m_overlay->setColor(color);
        m_overlay->setRenderType(kAreaOverlayFlags);
        m_overlay->hide();
        Engine::iXML* offsets = nullptr;
        if (info->getChild("ClickOffsetList", offsets) && offsets)
            for (std::size_t i = 0; i < offsets->getChildCount(); ++i)
            {
                Engine::iXML* entry = nullptr;
                if (!offsets->getChildAt(i, entry) || !entry)
                    continue;
                Vector2 offset;
                parseVector2(offset, entry->getAttribute(L"Offset"));
                m_click_offsets.push_back(offset);
            }
    }
    // The qualified name calls this base version directly, so no override of setPosition runs
    // here.
    cFieldObject<Engine::cAnimButton>::setPosition(getPosition());
}

void cActionArea::applyState(int state)
{
    cTips<cFieldObject<Engine::cAnimButton>>::applyState(state);
    showHoverMark(state == StateHover || state == StatePressed);
}

void cActionArea::showHoverMark(bool on)
{
    showOverlay(on);
    const unsigned flags = getRenderType();
    // Only the mask writer bit changes and the other render flags stay. The overlay is drawn where
    // pixels are marked, so the bit and the overlay have to be switched together.
    setRenderType(on ? flags | Engine::RenderFlag::kMaskWriter : flags & ~Engine::RenderFlag::kMaskWriter);
}

void cActionArea::onMouseDown()
{
    // Taken before the base press because that press may destroy this area; afterwards no member
    // may be touched until alive() has said yes.
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::onMouseDown();
    if (self.alive() && !pressesHeldByPause())
        orderTask();
}

bool cActionArea::answersPressAt(const Vector2& point) const
{
    return cTips<cFieldObject<Engine::cAnimButton>>::answersPressAt(point) && !pressesHeldByPause();
}

bool cActionArea::pressesHeldByPause()
{
    const cGame* game = cGame::getInstance();
    if (!game || !game->isPaused())
        return false;
    int sliding = 0;
    if (const cSeedMarket* seeds = cSeedMarket::getInstance(); seeds && seeds->isSlidingOut())
        ++sliding;
    if (const cInstrumentMarket* tools = cInstrumentMarket::getInstance(); tools && tools->isSlidingOut())
        ++sliding;
    // Each shop sliding out accounts for one pause. One sliding shop with a pause count of 1 lets
    // presses through (1 > 1 is false); a window opened on top makes it 2, and presses are held.
    return game->getPauseCount() > sliding;
}

void cActionArea::showOverlay(bool on)
{
    if (on)
        m_overlay->show();
    else
        m_overlay->hide();
}
