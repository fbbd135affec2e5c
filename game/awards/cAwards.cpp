/*
 * Shows which awards are won and leads a presented award through its panel to its button.
 * showAwardPanel remembers the award in m_open_award; the panel's OK, or a panel that did not
 * load, ends in sendOpenAwardHome, which records it as shown and sends the picture off. The screen
 * then stays disabled until the award manager sees the picture at rest and enables it. The button
 * callbacks are static and find the screen through getInstance.
 */
#include "game/awards/cAwards.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/state/sGameState.h"
#include "game/awards/AwardsFile.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardButton.h"
#include "game/awards/cAwardPanel.h"

namespace
{

bool validAward(int award) { return award >= 0 && award < static_cast<int>(kAwardCount); }

} // namespace

cAwards::cAwards(Engine::cView* parent)
    : Engine::cBack(parent), m_return_button(new Engine::cTextAnimButton(this)),
      m_caption(new Engine::cTextLine(this))
{
    // Every button must exist before the layout loads, since load fills them by row number.
    for (std::size_t n = 0; n < kAwardCount; ++n)
        m_buttons[n] = new cAwardButton(this, static_cast<int>(n));
    m_return_button->setClickCallback(&onReturnClick);
    loadLayoutFile(AwardsFile::kName, [this](const Engine::iXML& root) { load(root); });
    refreshButtons();
}

cAwards::~cAwards() = default;

void cAwards::load(const Engine::iXML& root)
{
    Engine::cBack::load(root);
    Engine::loadChild(root, "ReturnButton", *m_return_button);
    Engine::loadChild(root, "CaptionText", *m_caption);
    const int rows = AwardsFile::rowCount(root);
    for (int n = 0; n < rows; ++n)
    {
        Engine::iXML* row = nullptr;
        if (!AwardsFile::findRow(root, n, row))
            continue;
        m_descriptions[static_cast<std::size_t>(n)] = row->getAttribute(L"DescText");
        Engine::loadChild(*row, "Button", *m_buttons[static_cast<std::size_t>(n)]);
    }
}

void cAwards::onShow()
{
    Engine::cBack::onShow();
    refreshButtons();
}

void cAwards::refreshButtons()
{
    const sGameState& state = *sGameState::instance();
    // Goes by shown, not earned, so an award still waiting for its OK keeps its button as not won.
    for (std::size_t n = 0; n < kAwardCount; ++n)
        m_buttons[n]->setEarned(state.m_award_stats[n].shown != 0);
}

void cAwards::setButtonEarned(int award)
{
    if (validAward(award))
        m_buttons[static_cast<std::size_t>(award)]->setEarned(true);
}

Vector2 cAwards::getButtonPosition(int award) const
{
    return validAward(award) ? m_buttons[static_cast<std::size_t>(award)]->getPosition() : Vector2();
}

const std::wstring& cAwards::getDescText(int award) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::wstring none;
    return validAward(award) ? m_descriptions[static_cast<std::size_t>(award)] : none;
}

cAwardButton* cAwards::getButton(int award) const
{
    return validAward(award) ? m_buttons[static_cast<std::size_t>(award)] : nullptr;
}

void cAwards::showAwardPanel(cAward& award)
{
    m_open_award = &award;
    auto* panel = new cAwardPanel(award, &onPanelOk);
    if (!panel->isLoaded())
    {
        // Without a panel there is nothing to confirm: the award goes to its button at once.
        delete panel;
        sendOpenAwardHome();
        return;
    }
    m_panel = panel;
    panel->hide();
    panel->fadeIn();
}

void cAwards::onPanelOk(Engine::cButtonPrototype* button)
{
    // The clicked button belongs to the panel, so the panel is destroyed later rather than under
    // the button's own click.
    if (button)
        Engine::cView::destroyLater(button->getParent());
    if (cAwards* self = getInstance())
    {
        self->m_panel = nullptr;
        self->sendOpenAwardHome();
    }
}

void cAwards::sendOpenAwardHome()
{
    if (m_open_award)
    {
        const int award = m_open_award->getAwardId();
        // Recorded at the OK, before the landing, so a game that ends during the flight does not
        // present the award again.
        if (validAward(award))
            sGameState::instance()->m_award_stats[static_cast<std::size_t>(award)].shown = 1;
        m_open_award->setState(cAward::Flying);
    }
    m_open_award = nullptr;
    disable();
}

void cAwards::onReturnClick(Engine::cButtonPrototype*)
{
    cAwards* self = getInstance();
    if (!self)
        return;
    // Copied and cleared before the screen starts to go: the callback runs at most once, even on a
    // second click during the fade, and needs nothing from the screen.
    const ReturnCallback back = self->m_return_callback;
    self->m_return_callback = nullptr;
    self->fadeOutAndDestroy();
    if (back)
        back();
}
