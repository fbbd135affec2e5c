/*
 * Fills a stock button's tip at the moment the cursor enters. The button reads its place index
 * from its user data, finds that place's building type, asks the recipe functions for the
 * products, and writes their icons and names into the tip's parts. Leaving clears both pairs
 * again.
 */
#include "game/economy/cProductButton.h"

#include <cstdint>

#include "game/simulation/ProductionRecipes.h"
#include "game/state/sGameState.h"
#include "game/simulation/cGameTables.h"
#include "game/economy/ProductionTables.h"
#include "game/economy/cPHouse.h"

namespace
{

// The n-th tip part of kind Part (the back picture is not counted among the pictures).
template <class Part> Part* findTipPart(const std::vector<Engine::cControl*>& parts, int n)
{
    // parts[0] is the tip's back.
    for (std::size_t i = 1; i < parts.size(); ++i)
    {
        // The count drops only at parts of the wanted kind. With back, picture, text, picture and
        // n = 1, the first picture lowers n to 0 and the second is returned.
        auto* part = dynamic_cast<Part*>(parts[i]);
        if (part && n-- == 0)
            return part;
    }
    return nullptr;
}

} // namespace

cProductButton::cProductButton(Engine::cView* parent) : cTips<Engine::cAnimButton>(parent) {}

int cProductButton::getPlaceIndex() const
{
    // The user data is the number itself stored in a pointer, so a null one reads as place 0.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(getUserData()));
}

Engine::cPicture* cProductButton::getTipPicture(int n) const
{
    return findTipPart<Engine::cPicture>(getTipParts(), n);
}

Engine::cTextLine* cProductButton::getTipText(int n) const
{
    return findTipPart<Engine::cTextLine>(getTipParts(), n);
}

void cProductButton::showProduct(int n, int product)
{
    Engine::cPicture* icon = getTipPicture(n);
    Engine::cTextLine* name = getTipText(n);
    const cGameTables& tables = productionTables();
    const bool known = product >= 0 && product < cGameTables::kProductCount;
    if (icon)
    {
        if (known)
        {
            icon->assign(tables.getProductIcon(product));
            icon->show();
        }
        else
            icon->hide();
    }
    if (name)
        name->setText(known ? tables.getName(product) : std::wstring());
}

void cProductButton::onMouseEnter()
{
    const int place = getPlaceIndex();
    // An index outside the place array gives type -1 instead of a read past its end.
    const std::int32_t type =
        place >= 0 && place < static_cast<int>(kPlaceCount) ? sGameState::instance()->m_places[place].type : -1;
    const auto* house = dynamic_cast<const cPHouse*>(getParent());
    if (house && house->getAddDepotButton() == this)
    {
        showProduct(0, getRecipeOutput(type));
        // This tip names one product, so the second pair is emptied.
        showProduct(1, -1);
    }
    else
    {
        showProduct(0, getRecipeInput(type, false));
        showProduct(1, getRecipeInput(type, true));
    }
    cTips<Engine::cAnimButton>::onMouseEnter();
}

void cProductButton::onMouseLeave()
{
    cTips<Engine::cAnimButton>::onMouseLeave();
    showProduct(0, -1);
    showProduct(1, -1);
}
