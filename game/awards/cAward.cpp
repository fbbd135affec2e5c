/*
 * Runs one award picture as a state machine: update picks the step for the current state, and the
 * steps change scale, size and position by the frame's time. A presentation goes from Growing
 * through Playing to LoopsDone and waits there for setState; Flying later ends in AtRest. Hovering
 * runs from HoverGrowing to Hovered and, after another setState, through HoverShrinking back to
 * AtRest. Both paths share m_scale and the animation position.
 */
#include "game/awards/cAward.h"

#include <algorithm>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/awards/AwardsFile.h"
#include "game/awards/cAwards.h"

namespace
{

float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }

} // namespace

cAward::cAward(Engine::cView* parent, int award_index)
    : Engine::cPicture(parent), m_award_index(award_index), m_presented(parent == nullptr)
{
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    setSmoothFilter(true);
    // The size is zeroed only after loading, because load records the size it finds as
    // m_base_size, the full size the growth aims at.
    setSize(Vector2(0.0f, 0.0f));
}

cAward::~cAward()
{
    hide();
    disable();
    // Only a presented picture can be the screen's open award; a hover picture goes with its button
    // while the screen itself is being deleted.
    if (cAwards* screen = m_presented ? cAwards::getInstance() : nullptr)
        screen->forgetAward(this);
    AwardsFile::releaseSound(m_sound);
}

void cAward::load(const Engine::iXML& root)
{
    Engine::iXML* row = nullptr;
    if (AwardsFile::findRow(root, m_award_index, row))
    {
        m_panel_text = row->getAttribute(L"PanelText");
        m_congratulation = row->getAttribute(L"Congratulation");
        Engine::iXML* effect = nullptr;
        if (row->getChild("Effect", effect) && effect)
        {
            Engine::cPicture::load(*effect);
            m_start_position = getPosition();
            parseVector2(m_panel_position, effect->getAttribute(L"PositionPanel"));
            AwardsFile::readFloat(*effect, L"MoveSpeed", m_move_speed, kFile);
            AwardsFile::readFloat(*effect, L"AppearScaleSpeed", m_appear_speed, kFile);
            AwardsFile::readFloat(*effect, L"HoveringScale", m_hover_scale, kFile);
            AwardsFile::readFloat(*effect, L"HoveringScaleSpeed", m_hover_speed, kFile);
            AwardsFile::readInt(*effect, L"loop_count", m_loop_count, kFile);
            // A count that never runs out, or a growth that never ends, would keep the whole game
            // frozen: the animation plays once, the picture grows and shrinks at the usual speed.
            m_loop_count = std::max(m_loop_count, 1);
            if (m_appear_speed <= 0.0f)
                m_appear_speed = 1.0f;
            if (m_hover_speed <= 0.0f)
                m_hover_speed = 1.0f;
        }
        Engine::iXML* button = nullptr;
        if (row->getChild("Button", button) && button)
            parseVector2(m_button_size, button->getAttribute(L"size"));
    }
    AwardsFile::loadSound(root, L"Sound", kFile, m_sound);
    m_base_depth = getDeep();
    m_base_size = getSize();
}

void cAward::setState(int state)
{
    m_state = state;
    if (state == AtRest)
        m_scale = 1.0f;
    // The two excepted states keep the animation where it is, so a mouse that leaves and returns
    // does not make the picture jump to its first frame. A step that assigns m_state directly
    // skips this rewind.
    if (state != HoverGrowing && state != HoverShrinking)
        setAnimPosition(0.0f);
}

void cAward::update()
{
    Engine::cPicture::update();
    const float dt = frameTime();
    switch (m_state)
    {
    case Growing: stepGrowing(dt); break;
    case Playing: stepPlaying(dt); break;
    case Flying: stepFlying(dt); break;
    case HoverGrowing: stepHoverGrowing(dt); break;
    case Hovered: advanceAnimation(dt); break;
    case HoverShrinking: stepHoverShrinking(dt); break;
    // LoopsDone, PanelOpen and AtRest have no step: they last until setState is called.
    default: break;
    }
}

void cAward::stepGrowing(float dt)
{
    m_scale += dt * m_appear_speed;
    if (m_scale >= 1.0f)
    {
        m_scale = 1.0f;
        m_state = Playing;
        // The loops are counted at the animation's end: a look that wrapped round or turned back by
        // itself would never reach it and keep the game frozen.
        setAnimLoop(false);
        setAnimFlow(kFlowForward);
        setSmoothFilter(false);
        playSound();
    }
    setSize(m_base_size * m_scale);
    // Place follows the same scale as size, capped at 1 above so that the growth ends exactly on
    // the panel position: from x 100 to a panel at x 500, a scale of 0.25 gives x 200.
    setPosition(m_start_position + (m_panel_position - m_start_position) * m_scale);
}

void cAward::stepPlaying(float dt)
{
    if (getAnimPosition() >= getAnimLength())
    {
        // With a count of 2 the first end leaves 1 and replays, the second leaves 0 and stops. An
        // animation of length 0 uses up one loop per frame, so it ends too.
        --m_loop_count;
        setAnimPosition(0.0f);
        if (m_loop_count <= 0)
            m_state = LoopsDone;
    }
    else
        advanceAnimation(dt);
}

void cAward::stepFlying(float dt)
{
    Vector2 position = getPosition();
    Vector2 step = m_target - position;
    step.setLength(m_move_speed * dt);
    position += step;
    // The product turns negative once the step has passed the target: from x 95 towards 100, a
    // step of 10 reaches 105, and 10 * -5 = -50 snaps the picture to 100. A step of zero length
    // counts as arrival as well.
    if (dot(step, m_target - position) <= 0.0f)
    {
        position = m_target;
        m_state = AtRest;
    }
    setPosition(position);
    setSmoothFilter(true);
    // The picture shrinks with the distance left, from its full size at the panel to the button's.
    const float whole_way = (m_target - m_panel_position).length();
    const float left = whole_way > 0.0f ? (m_target - position).length() / whole_way : 0.0f;
    // With a base width of 200 and a button width of 80, half the way left gives 80 + 120 * 0.5 =
    // 140.
    setSize(m_button_size + (m_base_size - m_button_size) * left);
}

void cAward::stepHoverGrowing(float dt)
{
    setAnimLoop(true);
    // m_hovering is false on a first growth, so the animation stands still until full scale. It is
    // still set when the mouse returns before the shrinking has played the animation out.
    if (m_hovering)
        advanceAnimation(dt);
    m_scale += dt * m_hover_speed;
    if (m_scale >= m_hover_scale)
    {
        m_hovering = true;
        m_scale = m_hover_scale;
        m_state = Hovered;
    }
    setDeep(m_base_depth + m_scale);
    setSize(m_button_size * m_scale);
    setSmoothFilter(true);
}

void cAward::stepHoverShrinking(float dt)
{
    m_scale = std::max(m_scale - dt * m_hover_speed, 1.0f);
    // Looping is switched off so that the animation can reach its end. Rest needs both that end
    // and a scale back at 1, whichever comes last.
    setAnimLoop(false);
    const float position = getAnimPosition();
    if (position <= 0.0f || position >= getAnimLength())
        m_hovering = false;
    if (m_hovering)
        advanceAnimation(dt);
    else if (m_scale <= 1.0f)
    {
        m_state = AtRest;
        setSmoothFilter(false);
        setAnimPosition(0.0f);
    }
    setDeep(m_base_depth + m_scale);
    setSize(m_button_size * m_scale);
}

void cAward::setSmoothFilter(bool on)
{
    const unsigned flags = getRenderType();
    setRenderType(on ? flags | kSmoothFilter : flags & ~kSmoothFilter);
}

void cAward::playSound() { AwardsFile::playSound(m_sound); }
