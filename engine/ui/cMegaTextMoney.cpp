/*
 * Turns an integer amount into a short money caption. load() fetches the suffixes and translates
 * them once, formatText() picks a suffix by size, and setValue() puts the result into the text and
 * updates it straight away.
 */
#include "engine/ui/cMegaTextMoney.h"

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iStringManager.h"
#include "engine/kernel/iXML.h"

namespace Engine
{
namespace
{

std::wstring translatedMoneyText(const std::wstring& text)
{
    // Without a string manager the suffix is used as written in the layout.
    iStringManager* strings = iStringManager::getInstance();
    return strings ? std::wstring(strings->translate(text)) : text;
}

} // namespace

cMegaTextMoney::cMegaTextMoney(cView* parent) : cTextMoney(parent) {}

cMegaTextMoney::~cMegaTextMoney() = default;

void cMegaTextMoney::load(const iXML& node)
{
    cTextMoney::load(node);
    bool full = m_show_full_price != 0;
    m_show_full_price = parseBool(full, node.getAttribute(L"ShowFullPrice")) ? 1 : 0;
    m_thousand = translatedMoneyText(node.getAttribute(L"Thousand"));
    m_million = translatedMoneyText(node.getAttribute(L"Million"));
    m_billion = translatedMoneyText(node.getAttribute(L"Billion"));
}

std::wstring cMegaTextMoney::formatText(int amount) const
{
    if (m_show_full_price)
        return intToWString(amount);
    // The largest limit is tested first, because a bigger amount would pass the smaller tests too.
    // Division drops the remainder: 1999999 gives 1 and the million suffix, 123456 gives 123 and
    // the thousand suffix, and 99999 stays whole.
    if (amount > 999999999)
        return intToWString(amount / 1000000000) + m_billion;
    if (amount > 999999)
        return intToWString(amount / 1000000) + m_million;
    if (amount > 99999)
        return intToWString(amount / 1000) + m_thousand;
    return intToWString(amount);
}

void cMegaTextMoney::setValue(int amount)
{
    setText(formatText(amount));
    update();
}

} // namespace Engine
