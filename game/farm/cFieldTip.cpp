/*
 * Keeps one shared panel moving from plot to plot. showFor fills the panel, places it at alpha 0
 * and starts a wait; hideFor starts the opposite wait; update counts the wait down, starts the
 * fade and goes idle. setContents also measures the text and icon, so it has to run before
 * leftEndBeside and layout, which place the panel from that measure. While a plot is set and the
 * panel is visible, update repeats those three steps when the plot's record no longer matches what
 * is shown.
 */
#include "game/farm/cFieldTip.h"

#include <algorithm>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarmField.h"
#include "game/controls/FrameTime.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Where the icon and the text sit from the tip's left end, and the margins around them.
const Vector2 kIconInset(6.0f, 4.0f);
constexpr float kTextGap = 4.0f;
constexpr float kContentMargin = 12.0f;
constexpr float kHeightMargin = 4.0f;

} // namespace

cFieldTip::cFieldTip(Engine::cView* parent) : Engine::cAlphaBack(parent)
{
    m_culture_text = new Engine::cTextLine(this);
    m_culture_icon = new Engine::cPicture(this);
    m_body = new Engine::cPicture(this);
    m_right_cap = new Engine::cPicture(this);
    m_left_cap = new Engine::cPicture(this);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
}

void cFieldTip::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "CultureText", *m_culture_text);
    Engine::loadChild(node, "CultureIcon", *m_culture_icon);
    Engine::loadChild(node, "Body", *m_body);
    Engine::loadChild(node, "RightCap", *m_right_cap);
    Engine::loadChild(node, "LeftCap", *m_left_cap);
    if (const std::wstring& text = node.getAttribute(L"PloughtedString"); !text.empty())
        m_ploughed_string = text;
    m_no_fertiliser_string = node.getAttribute(L"NoFertiliserString");
    parseFloat(m_wait_hide_time, node.getAttribute(L"WaitHideTime"));
    parseFloat(m_wait_show_time, node.getAttribute(L"WaitShowTime"));
    parseVector2(m_pointer_offset, node.getAttribute(L"PointerOffset"));
    Engine::loadChild(node, "PloughtedIcon", m_ploughed_icon);
}

// Keeps a copy of the state and crop it shows, for showsRecordOf to compare later. The index is
// used unchecked, so callers pass one that showFor has accepted.
void cFieldTip::setContents(int index)
{
    const sFieldState& field = sGameState::instance()->m_fields[static_cast<std::size_t>(index)];
    m_shown_state = field.state;
    m_shown_crop = field.crop;
    const cGame* game = cGame::getInstance();
    // A plot without a crop (dug, or a damaged record) reads as dug rather than as product -1.
    if (field.state == sFieldState::kDug || field.crop < 0 || field.crop >= int(kCropCount) || !game)
    {
        m_culture_text->setText(m_ploughed_string);
        m_culture_icon->assign(m_ploughed_icon);
    }
    else
    {
        // A seeded crop under the fertiliser sack: the tip says what the sack means and what to do.
        const bool starved = field.crop != 0 && field.view && field.view->getFertilSign()->isShown();
        // The two strings are joined without a separator, so any space or line break between them
        // has to come from the layout's text.
        m_culture_text->setText(starved ? game->getName(field.crop) + m_no_fertiliser_string : game->getName(field.crop));
        m_culture_icon->assign(game->getProductIcon(field.crop));
    }
    const Vector2 icon = m_culture_icon->getSize();
    const float text_width = m_culture_text->getTextWidth();
    const float text_height = m_culture_text->getTextHeight();
    // With a 32 by 32 icon and text 60 wide and 20 high, the width is 32 + 4 + 60 + 12 = 108 and
    // the height is max(24, 36) = 36.
    m_content_size = Vector2(icon.x + kTextGap + text_width + kContentMargin,
                             std::max(text_height + kHeightMargin, icon.y + kHeightMargin));
}

bool cFieldTip::showsRecordOf(int index) const
{
    const sFieldState& field = sGameState::instance()->m_fields[static_cast<std::size_t>(index)];
    return field.state == m_shown_state && field.crop == m_shown_crop;
}

// The point is the centre of the left cap, not the panel's corner. With caps 10 wide, a content
// width of 100 and p.x at 50, the frame runs from 45 to 145: the right cap centres on 140, and the
// body, 80 wide, centres on 95 and fills 55 to 135.
void cFieldTip::layout(const Vector2& p)
{
    const float left_width = m_left_cap->getSize().x;
    const float right_width = m_right_cap->getSize().x;
    const float width = m_content_size.x;
    m_left_cap->setPosition(p);
    const float right_x = p.x + width - left_width / 2.0f - right_width / 2.0f;
    m_right_cap->setPosition(Vector2(right_x, p.y));
    m_body->setSize(Vector2(width - left_width - right_width, m_body->getSize().y));
    m_body->setPosition(Vector2((p.x + left_width / 2.0f + right_x - right_width / 2.0f) / 2.0f, p.y));
    m_culture_icon->setPosition(p + kIconInset);
    m_culture_text->setPosition(
        Vector2(p.x + m_culture_icon->getSize().x / 2.0f + kIconInset.x + kTextGap, p.y + kIconInset.y));
}

Vector2 cFieldTip::leftEndBeside(const Vector2& plot) const
{
    const Vector2 own = plot + m_pointer_offset;
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    RectF target;
    if (!tutorial || !tutorial->getShowingTargetArea(target))
        return own;
    // What the tutorial points at stays in sight: the tip goes to the plot's other side, or further up
    // or down, where it leaves the target clear.
    const float left_width = m_left_cap->getSize().x;
    const float height = std::max({m_body->getSize().y, m_left_cap->getSize().y, m_right_cap->getSize().y});
    const float width = m_content_size.x;
    const Vector2 offset = m_pointer_offset;
    // In order of preference, as the first clear place wins. Mirroring sideways has to allow for
    // the width: with the plot at x 200, an offset of 40, a width of 100 and a cap of 10, the tip
    // spans 235 to 335 on its own side and 65 to 165 on the other.
    const Vector2 candidates[] = {
        own,
        Vector2(plot.x - offset.x - width + left_width, plot.y + offset.y),
        Vector2(plot.x + offset.x, plot.y - offset.y),
        Vector2(plot.x - offset.x - width + left_width, plot.y - offset.y),
        Vector2(plot.x + offset.x, plot.y + 2.0f * offset.y),
        Vector2(plot.x - offset.x - width + left_width, plot.y + 2.0f * offset.y),
        Vector2(plot.x + offset.x, plot.y - 2.0f * offset.y),
        Vector2(plot.x - offset.x - width + left_width, plot.y - 2.0f * offset.y),
    };
    for (const Vector2& left_end : candidates)
    {
        const RectF box(left_end.x - left_width / 2.0f, left_end.y - height / 2.0f,
                        left_end.x - left_width / 2.0f + width, left_end.y + height / 2.0f);
        // The comparisons are strict, so a tip that merely touches the target's edge counts as
        // clear.
        const bool covers = box.left < target.right && target.left < box.right && box.top < target.bottom &&
                            target.top < box.bottom;
        if (!covers)
            return left_end;
    }
    return own;
}

void cFieldTip::showFor(int index)
{
    m_field = index;
    if (index < 0 || index >= int(kFieldCount))
    {
        m_field = -1;
        return;
    }
    setContents(index);
    m_show_countdown = m_wait_show_time;
    m_showing = true;
    m_idle = false;
    const cFarmField* plot = sGameState::instance()->m_fields[static_cast<std::size_t>(index)].view;
    layout(leftEndBeside(plot ? plot->getPosition() : Vector2()));
    show();
    enable();
    // A fade still running from the previous plot could go on changing the alpha, so it is stopped
    // before the alpha is set to 0.
    stopFade();
    setAlpha(0.0f);
}

void cFieldTip::hideFor(int index)
{
    // If the next plot has already claimed the tip, a late leave from the old one must not close
    // it.
    if (index != m_field)
        return;
    // With no plot set, update stops following the record, and the tip fades out with the text it
    // had.
    m_field = -1;
    m_idle = false;
    m_showing = false;
    m_hide_countdown = m_wait_hide_time;
}

void cFieldTip::update()
{
    Engine::cAlphaBack::update();
    // A window that stops the game opened over the farm: the plot under it hears no leave, and its tip
    // would stay drawn over the window.
    if (isGamePaused() && isVisible())
    {
        hide();
        return;
    }
    // The plot under the cursor was dug, sown, grew or was harvested: the tip names what is there now.
    if (m_field >= 0 && isVisible() && !showsRecordOf(m_field))
    {
        setContents(m_field);
        const cFarmField* plot = sGameState::instance()->m_fields[static_cast<std::size_t>(m_field)].view;
        layout(leftEndBeside(plot ? plot->getPosition() : Vector2()));
    }
    if (m_idle)
        return;
    const float dt = frameTime();
    // A reference, so that the subtraction reaches the member. A wait of 0.3 with frames of 0.125
    // goes to 0.175, 0.05 and -0.075, and the fade starts on the third frame.
    float& countdown = m_showing ? m_show_countdown : m_hide_countdown;
    countdown -= dt;
    if (countdown > 0.0f)
        return;
    if (m_showing)
        fadeIn();
    else
        fadeOut();
    // Without this the countdown would stay below 0 and the fade would be started again on each
    // later frame.
    m_idle = true;
}

void cFieldTip::onHide()
{
    Engine::cAlphaBack::onHide();
    // Leaves no plot to follow and no wait that could start a fade on a hidden panel; the next
    // showFor sets both up anew.
    m_field = -1;
    m_idle = true;
}
