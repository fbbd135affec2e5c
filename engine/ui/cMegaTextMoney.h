#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/cTextMoney.h"

namespace Engine
{

// The money counter of the in-game panel: a money text set from an integer amount. Amounts above
// 99 999 are shortened to whole thousands, millions or billions followed by the suffix of that size
// (ShowFullPrice shows every digit instead); negative amounts are shown whole.
class cMegaTextMoney : public cTextMoney
{
public:
    // Empty suffixes, ShowFullPrice off.
    explicit cMegaTextMoney(cView* parent = nullptr);
    ~cMegaTextMoney() override;

    // The money text's keys, then ShowFullPrice (absent: kept) and the suffixes Thousand, Million and
    // Billion (absent: empty), each stored translated.
    void load(const iXML& node) override;

    // Shows the amount as formatText makes it and lays it out at once.
    void setValue(int amount);
    // The amount as the counter shows it.
    std::wstring formatText(int amount) const;

    bool getShowFullPrice() const { return m_show_full_price != 0; }
    void setShowFullPrice(bool full) { m_show_full_price = full ? 1 : 0; }
    const std::wstring& getThousand() const { return m_thousand; }
    const std::wstring& getMillion() const { return m_million; }
    const std::wstring& getBillion() const { return m_billion; }

private:
    std::wstring m_thousand;
    std::wstring m_million;
    std::wstring m_billion;
    std::uint8_t m_show_full_price = 0;
};

} // namespace Engine
