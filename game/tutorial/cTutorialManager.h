#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"
#include "game/state/GameSizes.h"
#include "game/tutorial/sTutorialStep.h"

namespace Engine
{
class cControl;
}

class cCommonTooltip;
class cComicsTooltip;

// The tutorial: it exists while a game is being played (cTutorialManager::getInstance answers null
// otherwise). It holds the 57 steps of "Tutorial/Tutorial.xml" with their countdowns, the one step
// on screen and the two bubbles that show them. It does not decide when a step comes: the views ask,
// each frame, whether their step is due and then show it; they also refuse the clicks that do not
// belong to the step on screen. Each step's done state lives in the saved game, so the tutorial
// goes on where the player left it.
//
// A view without parent: its frame step (countdowns, the starter spade) runs while the file's root has
// "Visible" and "Enable" on. A missing or damaged step file or bubble layout is logged, naming the file,
// and the tutorial runs off; the saved step states stay as they are.
class cTutorialManager : public Engine::cView, public Engine::cSingleton<cTutorialManager>
{
public:
    static constexpr int kStepCount = static_cast<int>(kTutorialStepCount);
    // The showing step while a scenario bubble is on screen.
    static constexpr int kScenarioTooltip = kStepCount;

    // Throws "Object already exist." while another manager lives. Reads the constant
    // "Tutorial"/"enable", the bubbles' layouts and the steps, then stores the steps' conditions.
    cTutorialManager();
    // Deletes the bubbles.
    ~cTutorialManager() override;

    // Counts down the armed steps while no bubble shows; brings out the starter spade.
    void update() override;
    // The view's keys of the root, then the rows of "Tips" by position (at most 57), then the named rows
    // of "Hints".
    void load(const Engine::iXML& root) override;

    // The step on screen: -1 while none is, 57 for a scenario bubble.
    int getCurrentStep() const { return m_current_step; }
    void setCurrentStep(int step) { m_current_step = step; }
    // True while a step or a scenario bubble is displayed.
    bool isStepShowing() const { return m_current_step != -1; }

    // Whether the tutorial is on for this game.
    bool isEnabled() const { return m_enabled; }
    // Step n's saved state is 2; false for a step out of range.
    static bool isStepDone(int step);
    // Whether step n should be shown now: not done, no bubble showing, and its countdown run out. The
    // first asking arms the countdown.
    bool isStepDue(int step);
    // Marks step n done and stops its countdown.
    static void setStepDone(int step);
    // Marks step n not done and stops its countdown (which keeps its value).
    void resetStep(int step);
    // Step n's countdown starts again from its timer.
    void restartStepTimer(int step);

    // Shows step n as an information bubble: it waits for Continue (or the step's own action). A step
    // whose target is not on screen waits for it: nothing shows, and the step stays due.
    void showInfoStep(int step, Engine::cView* target, const Vector2& point, bool point_at_control);
    // Shows step n with its arrow; it closes when its condition holds. A (0, 0) point aims at the
    // step's centre. It waits for a target not on screen as showInfoStep does.
    void showActionStep(int step, Engine::cView* target, const Vector2& point, bool point_at_control);
    // The next step shown keeps its bubble and face clear of the control too (a control its text names
    // beside its target); nothing when the control is not visible.
    void keepNextBubbleClearOf(const Engine::cView* control);
    // The same for the control's picture where it is and where it goes (a walking farmer).
    void keepNextBubbleClearOfWay(const Engine::cView* control, const Vector2& destination);
    // The next step shown counts the control as part of its target, where a click reaches both.
    void countWithNextTarget(const Engine::cView* control);
    // The rectangle on screen the showing step's bubble points at; false while no step shows or its
    // bubble points at nothing. Tips keep clear of it.
    bool getShowingTargetArea(RectF& area) const;
    // The rectangles on screen of the bubble showing now: its picture, the tutor's face and the arrow
    // (none while no bubble shows). Words that rise over the game keep clear of them.
    std::vector<RectF> getShowingBubbleAreas() const;
    // A hint about a control: while the control can be pressed (visible, enabled, not greyed) and step
    // n is due, step n shows as an information bubble pointing at it. Its bubble and arrow then keep
    // clear of the views given, and of their parts (the price the control would spend).
    void showHintAt(int step, Engine::cView& control, const std::vector<Engine::cView*>& keep_clear = {});
    // Whether the control can be pressed now: visible, enabled and not greyed.
    static bool offersItself(const Engine::cView& control);
    // The bubble closed: with mark_done the showing step is done (a scenario bubble leaves its own
    // word); no step shows afterwards.
    void finishStep(bool mark_done);
    // The player did what the showing step asks: it is done and its bubble fades out.
    void closeTooltip();
    // The player did what step n asks: its bubble closes when it is the one showing, otherwise the
    // step is only marked done.
    void closeStep(int step);
    // The showing step can no longer be done as it stands: its bubble fades out and it stays not done.
    void withdrawStep();
    // The scenario's speech bubble; it stays until Continue. Nothing shows when the tutorial's files
    // could not be read.
    void showScenarioTooltip(const std::wstring& text, int smiley, const Vector2& personage_offset,
                             const Vector2& position);

    // The hint of that name ("Hints" in the step file) speaks in the scenario's bubble and stays until
    // Continue: it tells the player why the game refused what he did, or what to do instead. Nothing
    // shows while another bubble is on screen or when the file has no such hint; true when it shows.
    bool showHint(const std::string& name);
    bool hasHint(const std::string& name) const { return m_hints.count(name) != 0; }

    // Whether the point lies on a bubble on screen, its picture or its face: a press there is the
    // bubble's, not the scene's beneath it.
    bool isOnShownBubble(const Vector2& point) const;

    // What a click held back by the showing bubble says: a bubble with Continue (a hint, the scenario's
    // bubble) wants Continue first, one that waits for an action wants that action.
    const wchar_t* refusalWords() const;

    const sTutorialStep& getStep(int step) const { return m_steps[static_cast<std::size_t>(step)]; }
    // The step's condition, to be replaced in tests and by the game's own rules.
    void setStepCondition(int step, tStepCondition condition);
    cCommonTooltip& getCommonTooltip() const { return *m_common_tooltip; }
    cComicsTooltip& getComicsTooltip() const { return *m_comics_tooltip; }

    // Whether n names a step (0 to 56); logs the operation otherwise.
    static bool isValidStep(int step, const char* operation);

private:
    // A press on a bubble on screen is the bubble's alone: its Continue, or words that say what it waits
    // for; the controls beneath it leave the press alone.
    static void onPress(void* owner);
    // Shows the starter spade once, between placing the seeds and taking the spade.
    void bringOutStarterSpade();
    // Whether a step pointing at the target waits for it: a view not on screen, while no screen covers
    // the game (a bubble raised under a screen waits for the screen instead). What was asked of
    // the opening is then forgotten.
    bool waitsForTarget(const Engine::cView* target);

    bool m_enabled = true;
    // The three files were read (or there is no resource manager to read them from).
    bool m_files_read = true;
    std::array<sTutorialStep, kTutorialStepCount> m_steps{};
    std::map<std::string, sTutorialStep> m_hints;
    cCommonTooltip* m_common_tooltip = nullptr;
    cComicsTooltip* m_comics_tooltip = nullptr;
    int m_current_step = -1;
};

// Whether a game is running and its tutorial shows a step; false while no game runs.
bool isTutorialStepShowing();

// A click on the control while the tutorial shows a step: the wrong-action sound and the bubble's
// refusal words over the control, rising on the parent, so that the click it holds back is never
// silent. True when it was held back; false, with nothing played, while no step shows.
bool refuseWhileBubbleShows(Engine::cView* parent, const Engine::cControl& control);

// Whether the tutorial's bubbles wait put away (a step raised meanwhile waits with them): a screen hides
// the game, or a level's completion window stands over it, whose button no bubble may cover.
bool tutorialBubblesPutAway();

// The tutorial of the running game when it is switched on, else null.
cTutorialManager* enabledTutorial();

// Whether a tutorial exists and is switched on.
inline bool isTutorialOn()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isEnabled();
}
