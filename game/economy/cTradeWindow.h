#pragma once

#include <array>
#include <cstdint>

#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cState.h"
#include "game/controls/sPauseHold.h"

namespace Engine
{
class cPicture;
} // namespace Engine
struct sCounterState;

// What the two trade windows (the player's stall window and the buying window) share: the counter record
// they show with the stall drawn at its stage, the game's pause held from showing to hiding (the
// market's HUD following both), and Escape, which closes them as OK does while they are enabled.
class cTradeWindow : public Engine::cAlphaBack
{
public:
    static constexpr std::size_t kCounterLooks = 3;

    explicit cTradeWindow(Engine::cView* parent);
    ~cTradeWindow() override;

    // Shown: the game pauses and the market's HUD follows; hidden: the pause it raised is released
    // (a hide before any show releases nothing).
    void onShow() override;
    void onHide() override;
    void onEnable() override;
    void onDisable() override;

    // What OK and Escape do.
    virtual void close() = 0;

    std::int32_t getCounterIndex() const { return m_counter_index; }
    Engine::cPicture* getCounterPicture() const { return m_counter; }

protected:
    // "Counter" and the first three children of "CounterStates": the stall's looks at stages 0, 1, 2.
    void loadCounter(const Engine::iXML& node);
    // The record shown; null while the window shows none.
    sCounterState* counterRecord() const;
    // The stall takes the look of the record's stage when it differs.
    void showCounterLook();
    bool holdsPause() const { return m_pause.isHeld(); }
    // The picture takes the product's icon when it differs (nothing for an unknown product).
    static void showProductIcon(Engine::cPicture* picture, std::int32_t product);

    Engine::cPicture* m_counter;
    std::int32_t m_counter_index = -1;

private:
    static void onEscape(void* owner);
    void listenToEscape(bool listen);

    std::array<Engine::cState, kCounterLooks> m_counter_looks{};
    sPauseHold m_pause;
    bool m_listening = false;
};
