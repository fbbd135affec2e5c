#pragma once

#include <array>
#include <cstddef>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"
#include "game/state/GameSizes.h"
#include "game/awards/sAwardEntry.h"

class cAward;
class cAwards;

// The awards of a game: it exists while a game is being played (cAwardManager::getInstance answers
// null otherwise). It holds the table of the 26 awards (the test of each and its threshold from
// "Awards/Awards.xml"), tests the awards not yet earned once per frame while the game is not paused,
// and presents an earned award: its picture grows on screen, the awards screen fades in with the
// congratulation panel, and after OK the picture flies into its button. The game stands still from the
// award's appearance until the player leaves the awards screen.
//
// A view without parent: its frame step runs while the file's root has "Visible" and "Enable" on. A
// missing or damaged file is logged, naming it, and leaves the manager off; the statistics keep
// counting and the awards come once a game starts with the file.
class cAwardManager : public Engine::cView, public Engine::cSingleton<cAwardManager>
{
public:
    // Throws "Object already exist." while another manager lives.
    cAwardManager();
    // Deletes the picture being presented.
    ~cAwardManager() override;

    // The presentation running, else (unless the game is paused) the next award to present.
    void update() override;
    // The view's keys of the root, then "data00" and "data01" of the rows of "Awards" by position.
    void load(const Engine::iXML& root) override;

    const sAwardEntry& getEntry(std::size_t award) const { return m_entries[award]; }
    // The threshold of the award's row (0 for an award outside the table).
    int getThreshold(std::size_t award) const { return award < kAwardCount ? m_entries[award].threshold : 0; }
    // The picture being presented, or null.
    cAward* getFlyingAward() const { return m_flying_award; }

    // The awards screen's return: the game runs again with its work sound.
    static void onAwardsClosed();

private:
    // Runs the presentation's steps that wait on the picture.
    void stepPresentation();
    // The awards screen, made hidden when there is none.
    static cAwards& awardsScreen();
    // Starts presenting the award: the picture, the burst, the game stopped.
    void present(std::size_t award);
    // The first award earned and never shown, or the first whose test now passes (earning it);
    // kAwardCount when there is none.
    std::size_t nextAwardToPresent();

    std::array<sAwardEntry, kAwardCount> m_entries{};
    cAward* m_flying_award = nullptr;
};
