#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"
#include "game/controls/sPauseHold.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cState.h"
#include "game/levels/sLevelLadder.h"

namespace Engine
{
class cAnimButton;
class cPicture;
class cTextLine;
}

// The experience window ("gameUI/ExperienceInfo.xml"): the market, farm and manufacture ladders side by
// side, each with six level rows, the player's position and the percent reached toward the next level;
// while the cursor rests on a level row, up to five things that level makes available, with icon, name
// and count. The HUD's experience buttons open it (refreshProgress, then the fade-in); the game is paused from the
// end of its fade-in to the end of its fade-out.
class cExperienceInfo : public Engine::cAlphaBack, public Engine::cSingleton<cExperienceInfo>
{
public:
    static constexpr const char* kFile = "gameUI/ExperienceInfo.xml";
    static constexpr std::size_t kSlotCount = 5;
    static constexpr std::size_t kLookCount = 52;
    // The area that clears the unlock list.
    static constexpr int kNoArea = 3;

    // One thing a level makes available: its look, placed by an offset and scaled, and its name.
    struct sUnlockLook
    {
        Engine::cState look;
        Vector2 offset;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        std::wstring name;
    };
    struct sUnlockSlot
    {
        Engine::cPicture* picture = nullptr;
        Engine::cTextLine* text = nullptr;
        Engine::cTextLine* text_name = nullptr;
        Vector2 picture_position;
        Vector2 text_position;
        Vector2 name_position;
        Vector3 picture_scale{1.0f, 1.0f, 1.0f};
    };
    // An item of a level's unlock list: a look index and its count (-1: a single thing, no count).
    struct sUnlockItem
    {
        int look = 0;
        int count = -1;
    };

    // Builds the widgets and loads the layout (a missing or damaged file is logged and leaves the
    // window empty); transparent until it fades in.
    explicit cExperienceInfo(Engine::cView* parent);
    ~cExperienceInfo() override;

    void load(const Engine::iXML& node) override;
    // Pauses the game and lays the HUD out again.
    void onFadedIn() override;
    // Hides the window, ends its pause and lays the HUD out again.
    void onFadedOut() override;

    // The six rows of each ladder for the player's levels; once.
    void initLadders();
    // Each ladder follows the player's experience points.
    void refreshProgress();
    // Fills the unlock slots with what level `key` of area 0 (market), 1 (farm) or 2 (manufacture)
    // makes available; area 3 hides them when key is the level shown.
    void showLevelUnlocks(int area, int key);
    // What level `key` of an area makes available, in the list's order (the tables of the running game).
    static std::vector<sUnlockItem> levelUnlocks(int area, int key);

    sLevelLadder& getLadder(int area) { return m_ladders[static_cast<std::size_t>(area)]; }
    const sUnlockSlot& getSlot(std::size_t i) const { return m_slots[i]; }
    const sUnlockLook& getLook(std::size_t i) const { return m_looks[i]; }
    Engine::cAnimButton* getExitButton() const { return m_exit_button; }
    bool holdsPause() const { return m_pause.isHeld(); }

    static void onRowHover(Engine::cButtonPrototype* sensor);
    static void onRowUnhover(Engine::cButtonPrototype* sensor);
    static void onExitClick(Engine::cButtonPrototype* button);

private:
    void loadSlots(const Engine::iXML& node);
    void loadLooks(const Engine::iXML& node);
    void fillSlot(sUnlockSlot& slot, const sUnlockLook& look, int count);

    Engine::cAnimButton* m_exit_button;
    Engine::cPicture* m_market_veget;
    Engine::cPicture* m_farm_veget;
    Engine::cPicture* m_manufacture_veget;
    // Market, farm, manufacture.
    std::array<sLevelLadder, 3> m_ladders{};
    std::array<sUnlockSlot, kSlotCount> m_slots{};
    std::array<sUnlockLook, kLookCount> m_looks{};
    int m_shown_key = -1;
    int m_shown_area = kNoArea;
    sPauseHold m_pause;
};
