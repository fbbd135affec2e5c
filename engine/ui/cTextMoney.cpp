#include "engine/ui/cTextMoney.h"

#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"

namespace Engine
{

cTextMoney::cTextMoney(cView* parent) : cPriceText(parent), m_coin(new cPicture(this)) {}

// The coin is a child: the view tree deletes it.
cTextMoney::~cTextMoney() = default;

void cTextMoney::load(const iXML& node)
{
    cPriceText::load(node);
    loadCoin(node);
}

void cTextMoney::loadCoin(const iXML& node)
{
    // The coin's place counts from the text's; an element without a position puts it on the text.
    m_coin->setPosition(Vector2(0.0f, 0.0f));
    iXML* coin = nullptr;
    if (!node.getChild("Coin", coin) || !coin)
    {
        // The element does not know its file: it is named by its place and its text.
        logUiError("Money text at " + describePlace(m_position) + " showing \"" +
                   wideToUtf8(node.getAttribute(L"String")) +
                   "\": Can't find Coin; the amount is shown without a coin.");
        m_coin->setSize(Vector2(0.0f, 0.0f));
        m_coin->hide();
        m_coin->setPosition(m_position);
        return;
    }
    m_coin->load(*coin);
    m_coin->setPosition(m_position + m_coin->getPosition());
}

void cTextMoney::onEnable()
{
    cPriceText::onEnable();
    m_coin->setFrame(0);
}

void cTextMoney::onDisable()
{
    cPriceText::onDisable();
    m_coin->setFrame(1);
}

float cTextMoney::getCoinOffset()
{
    return getTextWidth() + m_coin->getSize().x / 2.0f + (m_position.x - m_coin->getPosition().x);
}

void cTextMoney::setCoinState(const cState& look)
{
    if (!m_coin->isDifferent(look))
        return;
    m_coin->assign(look);
    m_coin->invalidate(false);
}

} // namespace Engine
