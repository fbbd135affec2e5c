/*
 * Shows an upgrade offer as a button with a price in a balloon and a tip. load fills the widgets
 * by the element names chosen at construction, and show then applies each offer: what is visible,
 * what is greyed and where the balloon lies. The tip is put together from the stored title, text
 * and missing price, and a press on the greyed button repeats its last line as the refusal.
 */
#include "game/farm/cUpgradeWidgets.h"

#include <string>
#include <vector>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/FilledText.h"
#include "game/controls/cPriceBaloon.h"
#include "game/effects/RefusalWords.h"
#include "game/farm/cInstrument.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Room left around the price inside the balloon.
constexpr float kPriceBalloonMargin = 3.0f;

} // namespace

cUpgradeWidgets::cUpgradeWidgets(Engine::cView* parent) : cUpgradeWidgets(parent, false, sElementNames())
{
}

cUpgradeWidgets::cUpgradeWidgets(Engine::cView* parent, bool texts_on_button, const sElementNames& names)
    : m_names(names)
{
    m_button = new Button(parent);
    Engine::cView* texts = texts_on_button ? m_button : parent;
    m_cost_text = new Engine::cTextMoney(texts);
    m_level_text = new Engine::cTextMoney(texts);
    m_star_text = new Engine::cTextMoney(texts);
    m_baloon = new cPriceBaloon(m_button);
    // The callback is handed only the button, so onGreyedPress takes its words from the tip and
    // not from these fields.
    m_button->setGreyedPressCallback(&cUpgradeWidgets::onGreyedPress);
}

void cUpgradeWidgets::onGreyedPress(Engine::cButtonPrototype* button)
{
    if (isGamePaused())
        return;
    // The tip's last line says what the greyed offer waits for.
    const std::vector<std::wstring> lines = static_cast<Button*>(button)->getTipTexts();
    // An empty list has no last line to take, so it gives empty words instead.
    refuseOnFarm(lines.empty() ? std::wstring() : lines.back(),
                 wordsPointOver(*button));
}

void cUpgradeWidgets::load(const Engine::iXML& node)
{
    Engine::loadChild(node, m_names.button, *m_button);
    Engine::loadChild(node, m_names.cost_text, *m_cost_text);
    Engine::loadChild(node, m_names.level_text, *m_level_text);
    Engine::loadChild(node, m_names.star_text, *m_star_text);
    Engine::loadChild(node, "Baloon", *m_baloon);
    parseInt(m_left_baloon_offset, node.getAttribute(L"LeftBaloonOffset"));
    parseInt(m_right_baloon_offset, node.getAttribute(L"RightBaloonOffset"));
    m_short_tip_text = node.getAttribute(L"ShortTipText");
}

void cUpgradeWidgets::hide()
{
    m_cost_text->hide();
    m_level_text->hide();
    m_star_text->hide();
    m_button->hideWithTip();
    m_baloon->hide();
}

void cUpgradeWidgets::show(const sUpgradeOffer& offer, bool paused)
{
    if (!offer.button_visible)
    {
        m_button->disable();
        hide();
        return;
    }
    m_button->show();
    m_baloon->show();
    m_level_text->hide();
    // Every level is paid with money: the star price stays hidden.
    m_star_text->hide();
    // The price is set before the balloon is measured, since the coin's offset below goes into its
    // width.
    m_cost_text->setText(std::to_wstring(offer.cost));
    m_cost_text->invalidate(true);
    m_cost_text->show();

    // A coin offset of 40 with balloon offsets of 4 and 6 gives 40 + 3 - 10 = 33.
    const float width = m_cost_text->getCoinOffset() + kPriceBalloonMargin -
                        static_cast<float>(m_left_baloon_offset + m_right_baloon_offset);
    m_baloon->setWidth(width);
    const Vector2 text = m_cost_text->getPosition();
    // With the text at x 100, that width of 33, a coin 12 wide and a left offset of 4, x is 100 +
    // 16.5 - 12 + 2 = 106.5.
    m_baloon->setPosition(Vector2(text.x + width * 0.5f - m_cost_text->getCoin()->getSize().x +
                                      static_cast<float>(m_left_baloon_offset) * 0.5f,
                                  text.y));

    // While the game runs an offer the money does not reach stays greyed, its tip saying why; a pause
    // holds the button still.
    if (paused)
        m_button->disable();
    else
    {
        // Greyed is not disabled: the button stays enabled so that a press can still be answered
        // with the reason.
        m_button->enable();
        m_button->setGreyed(!offer.button_enabled);
    }
    if (offer.cost_enabled)
        m_cost_text->enable();
    else
        m_cost_text->disable();
    if (paused)
        m_star_text->disable();
    else
        m_star_text->enable();
    // -1 stands for no missing price. An offer of 250 out of reach stores 250 while the game runs
    // and -1 during a pause.
    m_short_of = !offer.button_enabled && !paused ? offer.cost : -1;
    refreshTip();
}

void cUpgradeWidgets::setTip(const std::wstring& title, const std::wstring& text)
{
    // The words are kept so that show can build the tip again when only the offer has changed.
    m_tip_title = title;
    m_tip_text = text;
    refreshTip();
}

void cUpgradeWidgets::refreshTip()
{
    std::vector<std::wstring> lines{m_tip_title, m_tip_text};
    // The price line goes last because onGreyedPress reads the last line; its {price} mark is
    // replaced by the cost.
    if (m_short_of >= 0)
        lines.push_back(fillNumbers(m_short_tip_text, {{L"{price}", m_short_of}}));
    m_button->setTipTexts(lines);
}

void cUpgradeWidgets::raiseTutorialHint(cTutorialManager& tutorial, int step) const
{
    // The hint leaves the price in sight: it is what a click on the sign spends.
    tutorial.showHintAt(step, *m_button, {m_baloon, m_cost_text});
}
