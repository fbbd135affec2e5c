#include "game/farm/cFarmField.h"

#include <algorithm>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "game/controls/FrameTime.h"
#include "game/play/cGame.h"
#include "game/simulation/FarmerJobs.h"
#include "game/controls/ViewDeletion.h"
#include "game/state/sGameState.h"
#include "game/effects/cGrowEffect.h"
#include "game/farm/DraggedInstrument.h"
#include "game/controls/SceneSound.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFieldTip.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cOverlayPicture.h"
#include "game/farm/cShadowButton.h"
#include "game/effects/RefusalWords.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The sparkles rise just in front of the crop.
constexpr float kGrowEffectDepthStep = 10.0f;

// Tutorial steps a plot brings up: the fertiliser sign and the water sign.
constexpr int kFertiliserLessonStep = 53;

void setFieldViewShown(Engine::cView& view, bool shown)
{
    if (shown && !view.isShown())
        view.show();
    else if (!shown && view.isShown())
        view.hide();
}

// The farm level a stage of plots needs; a stage outside "FieldUpgradeInfo" counts as the nearest row.
int stageLevel(int stage)
{
    cGame* game = cGame::getInstance();
    if (!game || game->getFieldUpgradeCount() == 0)
        return 0;
    return game->getFieldUpgradeInfo(std::clamp(stage, 0, game->getFieldUpgradeCount() - 1)).level;
}

// The children of a list element, at most limit, each handed to load(index, node).
template <class Load> void forChildren(const Engine::iXML& list, std::size_t limit, Load&& load)
{
    const std::size_t count = std::min(list.getChildCount(), limit);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* child = nullptr;
        if (list.getChildAt(i, child) && child)
            load(i, *child);
    }
}

} // namespace

cFarmField::cFarmField(int index, Engine::cView* parent, int purchase_number)
    : cActionArea(index, parent, kPlot), m_upgrade_index(purchase_number)
{
    m_water_sign = new Engine::cPicture(this);
    m_ready_sign = new Engine::cPicture(this);
    m_fertil_sign = new Engine::cPicture(this);
    m_product_picture = new cOverlayPicture(this);
    m_shadow = new cShadowButton(this);
    m_hide_picture = new Engine::cPicture(this);
    // Without a layout the plot has empty looks (which hold no resource).
    static const std::shared_ptr<const sLooks> s_empty = std::make_shared<sLooks>();
    m_looks = s_empty;
    for (Engine::cView* sign :
         {static_cast<Engine::cView*>(m_water_sign), static_cast<Engine::cView*>(m_ready_sign),
          static_cast<Engine::cView*>(m_fertil_sign)})
        sign->hide();
    // Every plot reads the one cached file; a damaged one leaves the plots without looks.
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
    {
        try
        {
            Engine::iXML* root = resources->getXML(kLayoutFile);
            load(*root);
            root->release();
        }
        catch (...)
        {
            Engine::logErrorLine(
                "\"" + std::string(kLayoutFile) +
                "\" could not be read; the plots have no looks: " + Engine::currentExceptionText());
        }
    }
    refreshLook();
}

std::shared_ptr<const cFarmField::sLooks> cFarmField::sharedLooks(const Engine::iXML& info)
{
    // Seventy plots read the same node of the cached layout: its looks are read for the first of them
    // and shared while any plot lives.
    static std::weak_ptr<const sLooks> s_shared;
    static const Engine::iXML* s_node = nullptr;
    if (std::shared_ptr<const sLooks> shared = s_shared.lock(); shared && s_node == &info)
        return shared;
    auto looks = std::make_shared<sLooks>();
    Engine::iXML* list = nullptr;
    if (info.getChild("States", list) && list)
        forChildren(*list, kCropCount,
                    [&](std::size_t crop, const Engine::iXML& row)
                    {
                        forChildren(row, kStageLooks,
                                    [&](std::size_t stage, const Engine::iXML& look)
                                    { looks->states[crop][stage].load(look); });
                    });
    if (info.getChild("DryStates", list) && list)
        forChildren(*list, kCropCount,
                    [&](std::size_t crop, const Engine::iXML& look) { looks->dry_states[crop].load(look); });
    Engine::loadChild(info, "HideState", looks->hide_state);
    Engine::loadChild(info, "ReadyToBuyState", looks->ready_to_buy_state);
    s_shared = looks;
    s_node = &info;
    return looks;
}

cFarmField::~cFarmField()
{
    // The sparkles stand beside the plot, not under it: they go with it.
    dropGrowEffect();
    releaseSceneSound(m_death_sound);
    releaseSceneSound(m_ready_sound);
}

void cFarmField::load(const Engine::iXML& node)
{
    cActionArea::load(node);
    Engine::iXML* info = nullptr;
    if (!node.getChild("Info", info) || !info)
        return;
    m_looks = sharedLooks(*info);
    releaseSceneSound(m_death_sound);
    releaseSceneSound(m_ready_sound);
    m_death_sound = loadSceneSound(info->getAttribute(L"DeathSound"), kLayoutFile);
    m_ready_sound = loadSceneSound(info->getAttribute(L"ReadySound"), kLayoutFile);
    Engine::loadChild(*info, "HidePic", *m_hide_picture);
    Engine::loadChild(*info, "ShadowPic", *m_shadow);
    Engine::loadChild(*info, "WaterSignPicture", *m_water_sign);
    Engine::loadChild(*info, "ReadySignPicture", *m_ready_sign);
    Engine::loadChild(*info, "FertilSignPicture", *m_fertil_sign);
    Engine::loadChild(*info, "ProductPicture", *m_product_picture);
    parseFloat(m_water_sign_level, info->getAttribute(L"water_sign_level"));
    parseFloat(m_drop_timer, info->getAttribute(L"drop_timer"));
    parseFloat(m_drop_blink_level, info->getAttribute(L"drop_blink_level"));
    parseFloat(m_fertil_sign_level, info->getAttribute(L"fertil_sign_level"));
    m_drop_countdown = m_drop_timer;
}

sFieldState& cFarmField::record() const
{
    // Plot views exist only for indices 0 to 69 (the farm reads at most that many).
    return sGameState::instance()
        ->m_fields[static_cast<std::size_t>(std::clamp(getId(), 0, int(kFieldCount) - 1))];
}

bool cFarmField::isOwned() const
{
    return sGameState::instance()->m_owned_field_count >= m_upgrade_index;
}

float cFarmField::getWater() const
{
    return record().water;
}

int cFarmField::getCrop() const
{
    return record().crop;
}

bool cFarmField::isRipe() const
{
    return record().state == sFieldState::kRipe;
}

bool cFarmField::isPloughed() const
{
    return record().state == sFieldState::kDug;
}

bool cFarmField::needsWater() const
{
    const sFieldState& field = record();
    return field.crop != sFieldState::kNoCrop && field.water <= m_water_sign_level * field.water_use;
}

float cFarmField::getWaterSignThreshold() const
{
    const sFieldState& field = record();
    return field.crop == sFieldState::kNoCrop ? 0.0f : m_water_sign_level * field.water_use;
}

void cFarmField::playDeathSound()
{
    playSceneSound(m_death_sound);
}

void cFarmField::playReadySound()
{
    playSceneSound(m_ready_sound);
}

void cFarmField::startGrowEffect()
{
    const cFarm* farm = cFarm::getInstance();
    const cGrowEffect* prototype = farm ? farm->getGrowEffect() : nullptr;
    if (m_grow_effect || !prototype)
        return;
    m_grow_effect = new cGrowEffect(*prototype);
    m_grow_effect->setParent(prototype->getParent());
    m_grow_effect->show();
    m_grow_effect->enable();
    const sFieldState& field = record();
    m_grow_effect->setup(field.crop, field.state - 1,
                         Vector3(getPosition().x, getPosition().y, m_product_picture->getDeep() + kGrowEffectDepthStep));
    m_grow_effect->start(0.0f);
}

void cFarmField::dropGrowEffect()
{
    if (!m_grow_effect)
        return;
    deleteViewLater(m_grow_effect);
    m_grow_effect = nullptr;
}

void cFarmField::showLook(Engine::cPicture& picture, const Engine::cState& look)
{
    if (picture.isDifferent(look))
    {
        picture.assign(look);
        picture.invalidate(false);
    }
}

void cFarmField::refreshLook()
{
    const sFieldState& field = record();
    // Looks exist for crops 0 to 12; a record outside them (repaired by the growth step) shows grass.
    const int crop = field.crop >= 0 && field.crop < int(kCropCount) ? field.crop : 0;
    refreshReadySign();
    refreshFertilSign();

    const int owned = sGameState::instance()->m_owned_field_count;
    if (owned < m_upgrade_index)
    {
        showLook(*m_hide_picture, owned + 1 == m_upgrade_index ? m_looks->ready_to_buy_state : m_looks->hide_state);
        m_hide_picture->show();
        m_product_picture->hide();
        m_shadow->hide();
        return;
    }
    setFieldViewShown(*m_hide_picture, false);
    m_product_picture->show();
    const bool has_crop = field.crop > 0;
    switch (field.state)
    {
    case sFieldState::kDry:
        showLook(*m_product_picture, m_looks->dry_states[crop]);
        m_shadow->hide();
        return;
    case sFieldState::kDug:
        m_product_picture->hide();
        m_shadow->hide();
        return;
    default:
        break;
    }
    const int stage =
        field.state == sFieldState::kRipe ? kStageLooks - 1 : std::clamp(field.state, 0, kStageLooks - 2);
    showLook(*m_product_picture, m_looks->states[crop][stage]);
    setFieldViewShown(*m_shadow, has_crop);
    if (has_crop)
        m_shadow->setFrame(static_cast<unsigned>(stage));
}

void cFarmField::refreshReadySign()
{
    const bool ready = record().state == sFieldState::kRipe &&
                       stageLevel(sGameState::instance()->m_owned_field_count) >= stageLevel(m_upgrade_index);
    setFieldViewShown(*m_ready_sign, ready);
}

void cFarmField::refreshFertilSign()
{
    setFieldViewShown(*m_fertil_sign, isOwned() && record().fertiliser <= m_fertil_sign_level);
}

void cFarmField::updateWaterSign(float dt)
{
    const sFieldState& field = record();
    if (!isOwned() || field.crop == sFieldState::kNoCrop || !needsWater())
    {
        setFieldViewShown(*m_water_sign, false);
        return;
    }
    if (field.water > 0.0f && field.water <= m_drop_blink_level * field.water_use)
    {
        m_drop_countdown -= dt;
        if (m_drop_countdown <= 0.0f)
        {
            m_drop_countdown = m_drop_timer;
            setFieldViewShown(*m_water_sign, !m_water_sign->isShown());
        }
        return;
    }
    setFieldViewShown(*m_water_sign, true);
}

void cFarmField::update()
{
    // The farm may have taken its effects with it.
    if (m_grow_effect && (!Engine::cView::exists(m_grow_effect) || m_grow_effect->isFinished()))
        dropGrowEffect();
    const sLifeCheck self = lifeCheck();
    TipButton::update();
    if (!self.alive())
        return;
    updateWaterSign(frameTime());

    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isEnabled() || isGamePaused() || tutorial->isStepShowing())
        return;
    // Every plot asks, the first one whose step is due shows it; the step's countdown starts with the
    // first sign on the farm.
    if (m_fertil_sign->isShown() && tutorial->isStepDue(kFertiliserLessonStep))
        tutorial->showInfoStep(kFertiliserLessonStep, this, Vector2(), false);
    const cFarm* farm = cFarm::getInstance();
    // The dry-plot step waits while the well gives no water (the mowing lesson keeps the farmer to the
    // scythe): it would ask for water the player cannot fetch, and refuse every other click.
    // Nor does it come while a level's letter waits to be read: its arrow would keep the letter shut.
    // A ripe crop wants the scythe, not water: the step would call it dry. A plot the farmer is already
    // sent to, or works on, needs no word.
    const sGameState& game_state = *sGameState::instance();
    const bool letter_waits = game_state.m_level_announced && !game_state.m_level_accepted;
    if (m_water_sign->isShown() && farm && farm->getWaterSignCountdown() < 0.0f && !letter_waits &&
        record().state != sFieldState::kDry && record().state != sFieldState::kRipe && !isWaterRefused() &&
        !isFarmerSentHere() && tutorial->isStepDue(kDryPlotStep))
        tutorial->showActionStep(kDryPlotStep, this, Vector2(), false);
}

bool cFarmField::isFarmerSentHere() const
{
    sGameState& game_state = *sGameState::instance();
    // The task's mark goes as the job starts: the job under way names its plot by the worker state.
    const sFieldState* worked = game_state.getFieldState(game_state.m_target_field);
    return game_state.countTasksFor(this) != 0 ||
           (game_state.m_person_mode != sGameState::kModeIdle && worked == &record());
}

void cFarmField::onEnable()
{
    Button::onEnable();
}

void cFarmField::onDisable()
{
    Button::onDisable();
    m_product_picture->setMaskWriting(false);
    dropGrowEffect();
}

void cFarmField::applyState(int state)
{
    // The plot's own frame stays: the overlay tints the crop, which marks its pixels under the cursor.
    showOverlay(!m_hide_picture->isShown() && (state == StateHover || state == StatePressed));
}

cActionArea* cFarmField::toolUnderCursor()
{
    cFarm* farm = cFarm::getInstance();
    return farm ? farm->findTopArea(cursor(), kToolMask) : nullptr;
}

void cFarmField::onMouseDown()
{
    if (toolUnderCursor() || !isOwned())
    {
        const sLifeCheck self = lifeCheck();
        Button::onMouseDown();
        // A held tool says itself why it cannot be set down here.
        if (self.alive() && !isOwned() && !toolUnderCursor() && !isInstrumentDragged() && !isGamePaused())
            sayWhyNotOwned();
        return;
    }
    const sLifeCheck self = lifeCheck();
    if (cFarm* farm = cFarm::getInstance())
        farm->setInputFlag(true);
    if (isInstrumentDragged())
        Button::onMouseDown();
    else
        cActionArea::onMouseDown();
    // The plot never looks held down, so that moving on leaves it and enters the next one.
    if (self.alive() && getState() == StatePressed)
        setState(StateHover);
}

std::wstring cFarmField::whyNotOwned() const
{
    cGame* game = cGame::getInstance();
    if (!game || m_upgrade_index < 0 || m_upgrade_index >= game->getFieldUpgradeCount())
        return L"This land is not for sale";
    const sGameState& state = *sGameState::instance();
    const sUpgradeCost& stage = game->getFieldUpgradeInfo(m_upgrade_index);
    if (m_upgrade_index != state.m_owned_field_count + 1)
        return L"Not for sale yet: the land with the price sign comes first";
    if (state.getFarmLevel() < stage.level)
        return L"This land is for sale from farm level " + std::to_wstring(stage.level);
    return L"This land costs " + std::to_wstring(stage.cost) + L" coins: buy it at the price sign";
}

void cFarmField::sayWhyNotOwned()
{
    cFarm* farm = cFarm::getInstance();
    // The price sign standing on the land answers for it, and a lesson's bubble over it for itself.
    const Engine::cButtonPrototype* sign = farm ? farm->getFieldsBuyButton() : nullptr;
    if (!farm || (sign && sign->isVisible() && sign->hitTest(cursor())))
        return;
    if (const cTutorialManager* tutorial = cTutorialManager::getInstance(); tutorial && tutorial->isOnShownBubble(cursor()))
        return;
    if (refuseWhileBubbleShows(farm, *this))
        return;
    showRefusalWords(farm, whyNotOwned(), getPosition());
}

bool cFarmField::answersPressAt(const Vector2& point) const
{
    const cFarm* farm = cFarm::getInstance();
    return cActionArea::answersPressAt(point) && isOwned() && !isInstrumentDragged() &&
           !(farm && farm->findTopArea(point, kToolMask));
}

void cFarmField::onMouseUp()
{
    if (isOwned())
        TipButton::onMouseUp();
    else
        Button::onMouseUp();
}

void cFarmField::onMouseEnter()
{
    if (!isOwned())
    {
        Button::onMouseEnter();
        return;
    }
    if (toolUnderCursor())
        return;
    m_product_picture->setMaskWriting(true);
    cFarm* farm = cFarm::getInstance();
    const bool paused = isGamePaused();
    if (farm && farm->getInputFlag() && !paused)
        queueTask();
    if (!paused)
    {
        if (cFieldTip* tip = cFieldTip::getInstance())
            tip->showFor(getId());
        if (farm)
            farm->lightField(this);
    }
    TipButton::onMouseEnter();
}

void cFarmField::onMouseLeave()
{
    if (!isOwned())
        Button::onMouseLeave();
    else
    {
        const sLifeCheck self = lifeCheck();
        m_product_picture->setMaskWriting(false);
        if (cFieldTip* tip = cFieldTip::getInstance())
            tip->hideFor(getId());
        if (cFarm* farm = cFarm::getInstance())
            farm->unlightField(this);
        TipButton::onMouseLeave();
        if (!self.alive())
            return;
    }
    // A tool lying on the plot lights up as the cursor leaves the plot onto it.
    cInstrument::highlightTopmostTool();
}
