#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cState.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cTips.h"

namespace Engine
{
class cPicture;
class cTextMoney;
}

// The HUD button through which the player takes up an announced level ("gameUI/TaskLetter.xml"). When
// a level is announced, a letter flies from "From" to the button at "To" over "MoveTime" seconds;
// then the button shows and pulses, with three small texts for the manufacture, farm and market
// levels the player still lacks. A click, once the player has every level the level asks for, opens
// the level's announcement window and hides the letter again. Nothing of it is saved: a game loaded
// with an announced, unaccepted level brings the letter again.
class cTaskLetter : public cTips<cScaleEffect<Engine::cAnimButton>>, public Engine::cSingleton<cTaskLetter>
{
public:
    static constexpr const char* kFile = "gameUI/TaskLetter.xml";
    // The states of getState.
    enum : int
    {
        Hidden = 0,
        FlyingIn = 1,
        Shown = 2,
    };

    // Loads the layout (a missing or damaged file is logged and leaves the button bare); hidden.
    explicit cTaskLetter(Engine::cView* parent);
    ~cTaskLetter() override;

    void update() override;
    // Only the letter on show, or the flying letter where it is drawn, is there for the cursor: the
    // hidden button neither takes the clicks nor shows the tip of what lies under it.
    bool hitTest(const Vector2& point) const override;
    // The flying letter pressed lands at once and opens as a click on it would.
    void onMouseDown() override;
    // The button's keys with its tip and pulse, then MovePicture, ManLevelText, FarmLevelText,
    // MarketLevelText, HidenState, VisibleState, From, To and MoveTime.
    void load(const Engine::iXML& node) override;

    // Shows beside the letter each area level the current level needs beyond the player's.
    void refreshLevels();
    // Back to hidden: the flying picture hidden and the hidden look on the button.
    void hideLetter();
    int getState() const { return m_letter_state; }
    // Whether the letter is in flight and drawn at the point: the HUD's buttons it flies over leave the
    // press there to it.
    static bool isSeenInFlightAt(const Vector2& point);

    static void onClick(Engine::cButtonPrototype* button);

    Engine::cPicture* getMovePicture() const { return m_move_picture; }
    Engine::cTextMoney* getManufactureText() const { return m_manufacture_text; }
    Engine::cTextMoney* getFarmText() const { return m_farm_text; }
    Engine::cTextMoney* getMarketText() const { return m_market_text; }
    float getMoveTime() const { return m_move_time; }

private:
    // Whether the player's levels reach those the current level asks for.
    static bool playerHasLevels();
    // Ends the flight: the letter lies at its place, pulsing.
    void land();

    int m_letter_state = Hidden;
    // A press came while the letter flew in: it opens as it lands.
    Vector2 m_from;
    Vector2 m_to;
    float m_flight_clock = 0.0f;
    float m_move_time = 1.0f;
    Engine::cPicture* m_move_picture;
    Engine::cState m_hidden_look;
    Engine::cState m_visible_look;
    Engine::cTextMoney* m_manufacture_text;
    Engine::cTextMoney* m_farm_text;
    Engine::cTextMoney* m_market_text;
    // The tip's words of the layout, said while the player has every level the task asks for.
    std::wstring m_tip_words;
};
