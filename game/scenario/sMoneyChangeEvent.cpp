/*
 * Adds a signed amount from the scenario to the player's money, keeping the result within 0 and
 * the 32-bit maximum.
 */
#include "game/scenario/sMoneyChangeEvent.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"

void sMoneyChangeEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    value = in.readInt();
}

void sMoneyChangeEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(value);
}

void sMoneyChangeEvent::loadData(const Engine::iXML& data)
{
    value = intAttribute(data, L"Value", 0);
}

void sMoneyChangeEvent::execute()
{
    sGameState& state = *sGameState::instance();
    // In 64 bits, so a large gift neither wraps nor turns a fortune negative.
    const std::int64_t sum = static_cast<std::int64_t>(state.getMoney()) + value;
    // Clamped before the cast back: 100 with a value of -300 gives 0, and 2,000,000,000 with
    // 500,000,000 more gives 2,147,483,647.
    state.setMoney(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)), true);
}
