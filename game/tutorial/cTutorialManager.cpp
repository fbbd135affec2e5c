/*
 * Decides when a tutorial hint may speak, which bubble carries it and how it ends. isStepDue
 * starts a step's countdown, update runs the countdowns while nothing is showing, and a show
 * method then opens a bubble and records its step in m_current_step. Areas and controls meant for
 * the next bubble must be handed over before that opening. Closing goes through finishStep, which
 * clears m_current_step and, unless the step is withdrawn, writes it as done into the saved game
 * state. While a step shows, onPress holds back presses that land on its bubble.
 */
#include "game/tutorial/cTutorialManager.h"

#include <algorithm>

#include "engine/kernel/TextUtils.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/ResourceReport.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/state/sGameState.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cNewControlEffect.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/play/GameViewLinks.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/TutorialConditions.h"
#include "game/tutorial/TutorialFile.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"

namespace
{

// The saved state of a step once it is done.
constexpr int kStepDone = 2;

// What a click held back by a bubble says.
const wchar_t* const kContinueFirst = L"First click Continue";
const wchar_t* const kBubbleFirst = L"First do what the bubble asks";

} // namespace

cTutorialManager::cTutorialManager() : Engine::cView(nullptr)
{
    // Numbered before the file is read, so that a step the file has no row for still knows its
    // index.
    for (int n = 0; n < kStepCount; ++n)
        m_steps[static_cast<std::size_t>(n)].index = n;
    // Both bubbles are made without a parent view; the manager owns them and its destructor
    // deletes them.
    m_common_tooltip = new cCommonTooltip(nullptr);
    m_comics_tooltip = new cComicsTooltip(nullptr);
    if (Engine::iResourceManager::getInstance())
    {
        // Without its bubbles or its steps the tutorial could only hold the game: it runs off.
        const bool common = m_common_tooltip->loadLayout();
        // Each load has a line of its own, not one joined condition, so a failed file does not
        // keep the others from being read and reported.
        const bool comics = m_comics_tooltip->loadLayout();
        const bool steps = loadLayoutFile(TutorialFile::kSteps, [this](const Engine::iXML& root) { load(root); });
        m_files_read = common && comics && steps;
        if (!m_files_read)
        {
            // The constants below are asked only while this is still true, so a setting there
            // cannot switch a damaged tutorial back on.
            m_enabled = false;
            Engine::logUiError("The tutorial runs off: a file of it could not be read.");
        }
    }
    if (Engine::iConstants* constants = Engine::iConstants::getInstance(); constants && m_enabled)
        constants->getBool(L"Tutorial", L"enable", m_enabled);
    TutorialConditions::store(*this);
    // Heard before the game's controls, which are all made after the manager.
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->addKeyHandler(Engine::InputCode::kMousePressed, &cTutorialManager::onPress,
                             static_cast<Engine::cView*>(this));
}

cTutorialManager::~cTutorialManager()
{
    // The handler is removed with the same function and the same cView pointer it was added with;
    // left in place, it would be called with a manager that is gone.
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->removeKeyHandler(Engine::InputCode::kMousePressed, &cTutorialManager::onPress,
                                static_cast<Engine::cView*>(this));
    delete m_comics_tooltip;
    delete m_common_tooltip;
}

// Fills the numbered steps from "Tips" by position and the named hints from "Hints" by their Name.
// A file without "Tips" ends the reading before the hints are looked at.
void cTutorialManager::load(const Engine::iXML& root)
{
    Engine::cView::load(root);
    Engine::iXML* tips = nullptr;
    if (!root.getChild("Tips", tips) || !tips)
        return;
    // Rows beyond the known steps are ignored, and a file with fewer rows leaves the last steps as
    // they were made. The order of rows matters: row 3 is step 3, whatever it says.
    const std::size_t rows = std::min(tips->getChildCount(), kTutorialStepCount);
    for (std::size_t n = 0; n < rows; ++n)
    {
        Engine::iXML* row = nullptr;
        if (tips->getChildAt(n, row) && row)
            m_steps[n].load(*row, static_cast<int>(n));
    }
    Engine::iXML* hints = nullptr;
    if (!root.getChild("Hints", hints) || !hints)
        return;
    for (std::size_t n = 0; n < hints->getChildCount(); ++n)
    {
        Engine::iXML* row = nullptr;
        if (!hints->getChildAt(n, row) || !row)
            continue;
        // A hint without a name could never be asked for, so it is skipped. Two rows of one name
        // load into the same record, the later over the earlier.
        const std::string name = wideToNarrow(row->getAttribute(L"Name"));
        if (!name.empty())
            m_hints[name].load(*row, -1);
    }
}

// Shows a named hint in the scenario's bubble. It gives way to a step already showing, and its
// answer is read back at the end, because showScenarioTooltip opens nothing when a tutorial file
// could not be read.
bool cTutorialManager::showHint(const std::string& name)
{
    const auto hint = m_hints.find(name);
    if (hint == m_hints.end() || isStepShowing())
        return false;
    const sTutorialStep& row = hint->second;
    showScenarioTooltip(row.text, row.smiley, row.personage_offset, row.tooltip_position);
    return isStepShowing();
}

// The shared guard before an index into the steps or their saved states: a number outside 0 to
// kStepCount - 1 is logged with the operation's name and the caller does nothing.
bool cTutorialManager::isValidStep(int step, const char* operation)
{
    if (step >= 0 && step < kStepCount)
        return true;
    Engine::logUiError(std::string("Tutorial: ") + operation + " was asked for step " + std::to_string(step) +
                       ", which does not exist; nothing changes.");
    return false;
}

// Unlike the methods that use isValidStep, this one answers false for an unknown step without a
// log line.
bool cTutorialManager::isStepDone(int step)
{
    if (step < 0 || step >= kStepCount)
        return false;
    return sGameState::instance()->m_tutorial_states[static_cast<std::size_t>(step)] == kStepDone;
}

// Asking has an effect: the first ask for an untouched step arms it, and only armed steps count
// down in update. A step with a timer therefore answers false at first and must be asked again
// later. While another step shows, nothing is armed.
bool cTutorialManager::isStepDue(int step)
{
    if (!isValidStep(step, "isStepDue"))
        return false;
    if (sGameState::instance()->m_tutorial_states[static_cast<std::size_t>(step)] != 0 || isStepShowing())
        return false;
    sTutorialStep& record = m_steps[static_cast<std::size_t>(step)];
    record.armed = true;
    // The exact comparison works because update stops the countdown at 0.0f and never lets it go
    // below.
    return record.countdown == 0.0f;
}

void cTutorialManager::setStepDone(int step)
{
    if (!isValidStep(step, "setStepDone"))
        return;
    sGameState::instance()->m_tutorial_states[static_cast<std::size_t>(step)] = kStepDone;
    // Disarming ends the countdown. The saved state is written even when there is no manager.
    if (cTutorialManager* tutorial = getInstance())
        tutorial->m_steps[static_cast<std::size_t>(step)].armed = false;
}

// Makes the step new again but leaves its countdown where it stood: one that had run out is due at
// the next ask. For the full wait, call restartStepTimer as well.
void cTutorialManager::resetStep(int step)
{
    if (!isValidStep(step, "resetStep"))
        return;
    sGameState::instance()->m_tutorial_states[static_cast<std::size_t>(step)] = 0;
    m_steps[static_cast<std::size_t>(step)].armed = false;
}

void cTutorialManager::restartStepTimer(int step)
{
    if (!isValidStep(step, "restartStepTimer"))
        return;
    sTutorialStep& record = m_steps[static_cast<std::size_t>(step)];
    record.countdown = record.timer;
}

void cTutorialManager::setStepCondition(int step, tStepCondition condition)
{
    if (isValidStep(step, "setStepCondition"))
        m_steps[static_cast<std::size_t>(step)].condition = std::move(condition);
}

bool cTutorialManager::waitsForTarget(const Engine::cView* target)
{
    // The order counts: exists must come before isVisible, since a view that is gone may not be
    // touched. Only a living but hidden target makes the step wait; without a target, or under a
    // covering screen, the opening goes ahead.
    if (!target || !Engine::cView::exists(target) || target->isVisible() || tutorialBubblesPutAway())
        return false;
    // The areas and controls collected for this opening would otherwise be applied to whichever
    // step opens next.
    m_common_tooltip->forgetNextOpening();
    return true;
}

// Opens a step that waits for its Continue, hence the empty condition. When the target is hidden
// it returns with m_current_step unchanged, so the caller may simply ask again later.
void cTutorialManager::showInfoStep(int step, Engine::cView* target, const Vector2& point, bool point_at_control)
{
    if (!isValidStep(step, "showInfoStep") || waitsForTarget(target))
        return;
    const sTutorialStep& record = m_steps[static_cast<std::size_t>(step)];
    m_common_tooltip->setTextMult(record.text_multiplier);
    m_common_tooltip->setTextInterlinear(record.text_interlinear);
    m_common_tooltip->startup(record.text, record.smiley, record.personage_offset, record.tooltip_position,
                              cCommonTooltip::kInformation, target, point, {}, point_at_control);
    m_current_step = step;
}

void cTutorialManager::keepNextBubbleClearOf(const Engine::cView* control)
{
    // A null pointer, a view that is not a control and a hidden control all add nothing. The
    // rectangle is taken now and does not follow a control that moves afterwards.
    const auto* shown = dynamic_cast<const Engine::cControl*>(control);
    if (shown && shown->isVisible())
        m_common_tooltip->keepClearOf(BubblePlacement::drawnRect(*shown));
}

void cTutorialManager::countWithNextTarget(const Engine::cView* control)
{
    m_common_tooltip->countWithTarget(control);
}

// Keeps both ends of a walk clear, where the control is drawn now and where it will stand, but not
// the stretch between them.
void cTutorialManager::keepNextBubbleClearOfWay(const Engine::cView* control, const Vector2& destination)
{
    const auto* shown = dynamic_cast<const Engine::cControl*>(control);
    if (!shown || !shown->isVisible())
        return;
    const RectF now = BubblePlacement::drawnRect(*shown);
    const Vector2 move = destination - shown->getPosition();
    // Where he stands to work lies a few units off the point his task names.
    constexpr float kFewUnits = 8.0f;
    // The drawn rectangle is shifted by the move and widened on every side. Drawn from 100 to 140
    // across with its position at 120 and going to 300, the move is 180 and the area spans 272 to
    // 328.
    const RectF there(now.left + move.x - kFewUnits, now.top + move.y - kFewUnits, now.right + move.x + kFewUnits,
                      now.bottom + move.y + kFewUnits);
    m_common_tooltip->keepClearOf(now);
    m_common_tooltip->keepClearOf(there);
}

bool cTutorialManager::getShowingTargetArea(RectF& area) const
{
    // The scenario's bubble is left out because its words belong to no target; the common bubble
    // could still hold one from an earlier step.
    return isStepShowing() && m_current_step != kScenarioTooltip && m_common_tooltip->isVisible() &&
           m_common_tooltip->getTargetArea(area);
}

// Gathers the drawn rectangles of the visible parts of both bubbles: bubble picture, face and
// arrow. The list is empty when no bubble is on screen.
std::vector<RectF> cTutorialManager::getShowingBubbleAreas() const
{
    std::vector<RectF> areas;
    const cCommonTooltip* const bubbles[] = {m_common_tooltip, m_comics_tooltip};
    for (const cCommonTooltip* bubble : bubbles)
    {
        if (!bubble || !bubble->isVisible())
            continue;
        for (const Engine::cControl* part : {static_cast<const Engine::cControl*>(bubble->getTooltipImage()),
                                             static_cast<const Engine::cControl*>(bubble->getPersonage()),
                                             static_cast<const Engine::cControl*>(bubble->getArrow())})
            if (part && part->isVisible())
                areas.push_back(BubblePlacement::drawnRect(*part));
    }
    return areas;
}

bool cTutorialManager::offersItself(const Engine::cView& control)
{
    // A control that is not a button gives null here and so cannot count as greyed.
    const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&control);
    return control.isVisible() && control.isEnabled() && !(button && button->isGreyed());
}

void cTutorialManager::showHintAt(int step, Engine::cView& control, const std::vector<Engine::cView*>& keep_clear)
{
    // A greyed offer cannot be taken yet: its hint waits for it.
    if (!offersItself(control) || !isStepDue(step))
        return;
    // Done only once the step is certain to open, so that no area is left over for another bubble.
    // The children are added too, since they may be drawn outside their parent's rectangle.
    for (Engine::cView* view : keep_clear)
        if (view)
        {
            keepNextBubbleClearOf(view);
            view->forEachChild([&](Engine::cView* part) { keepNextBubbleClearOf(part); });
        }
    showInfoStep(step, &control, Vector2(), false);
}

// Opens a step that closes by itself when its condition holds. The condition is checked here
// because startup throws for an action tooltip without one.
void cTutorialManager::showActionStep(int step, Engine::cView* target, const Vector2& point, bool point_at_control)
{
    if (!isValidStep(step, "showActionStep") || waitsForTarget(target))
        return;
    const sTutorialStep& record = m_steps[static_cast<std::size_t>(step)];
    if (!record.condition)
    {
        // Nothing could close the arrow: the step speaks as an information bubble instead.
        Engine::logUiError("Tutorial: step " + std::to_string(step) +
                           " has no condition to wait for; it shows as information.");
        showInfoStep(step, target, point, point_at_control);
        return;
    }
    m_common_tooltip->setTextMult(record.text_multiplier);
    m_common_tooltip->setTextInterlinear(record.text_interlinear);
    // A point of (0, 0) means that none was given, and the step's own centre from the file takes
    // its place.
    m_common_tooltip->startup(record.text, record.smiley, record.personage_offset, record.tooltip_position,
                              cCommonTooltip::TOOLTIP_ACTION, target, point == Vector2() ? record.centre : point,
                              record.condition, point_at_control);
    m_current_step = step;
}

// Ends whatever step is showing. With mark_done false the saved state stays as it was, so the step
// can come up again.
void cTutorialManager::finishStep(bool mark_done)
{
    // The arrow goes with its step at once: while the bubble fades it would point at a control the
    // player has just used, which may be moving away with its window.
    if (m_current_step != kScenarioTooltip && m_current_step != -1)
        m_common_tooltip->getArrow()->hide();
    sGameState& state = *sGameState::instance();
    if (mark_done)
    {
        if (m_current_step == kScenarioTooltip)
            // The word after the 57 step states: the file keeps it, nothing reads it.
            state.m_tutorial_values[0] = kStepDone;
        else if (isValidStep(m_current_step, "finishStep"))
            setStepDone(m_current_step);
    }
    // Cleared last, since the lines above still need to know which step was showing.
    m_current_step = -1;
}

void cTutorialManager::closeTooltip()
{
    // The step ends before the fade begins: m_current_step is already -1 while the bubble is still
    // going out.
    finishStep(true);
    m_common_tooltip->fadeOut();
}

void cTutorialManager::closeStep(int step)
{
    // A step not on screen is only marked done, which keeps isStepDue from offering it; the bubble
    // of another step stays open.
    if (m_current_step == step)
        closeTooltip();
    else
        setStepDone(step);
}

// Takes the bubble away without counting the step as done. Its saved state and countdown are
// untouched, so a step whose time had run out is due again at once.
void cTutorialManager::withdrawStep()
{
    finishStep(false);
    m_common_tooltip->fadeOut();
}

void cTutorialManager::showScenarioTooltip(const std::wstring& text, int smiley, const Vector2& personage_offset,
                                           const Vector2& position)
{
    // A bubble from a layout that could not be read might offer no Continue to close it.
    if (!m_files_read)
        return;
    m_comics_tooltip->startup(text, smiley, personage_offset, position, cCommonTooltip::kPlain);
    m_current_step = kScenarioTooltip;
}

void cTutorialManager::update()
{
    // The bubbles wait under a screen that hides the game, and the step with them.
    const bool covered = tutorialBubblesPutAway();
    // While the scenario speaks, the common bubble is told that no step of its own shows, so it
    // does not come back beside the other when the screen goes.
    m_common_tooltip->setCoveredByScreen(covered, isStepShowing() && m_current_step != kScenarioTooltip);
    m_comics_tooltip->setCoveredByScreen(covered, isStepShowing());
    if (!isStepShowing())
    {
        // Countdowns stand still while a step shows, so hints do not pile up behind it. With 0.02
        // seconds left and a frame of 0.05 the difference is -0.03, which becomes the 0 that
        // isStepDue looks for.
        const float dt = frameTime();
        for (sTutorialStep& step : m_steps)
            if (step.armed)
                step.countdown = std::max(0.0f, step.countdown - dt);
    }
    // Rests on saved states alone, so it also holds for a game loaded between these two steps.
    if (m_enabled && isStepDone(kSeedPlaceStep) && !isStepDone(kSpadeStep))
        bringOutStarterSpade();
}

void cTutorialManager::bringOutStarterSpade()
{
    const cFarm* farm = cFarm::getInstance();
    cActionArea* spade = farm ? farm->getStarterSpade() : nullptr;
    // update comes here every frame between the two steps; this check keeps the sound and the
    // sparkle from repeating once the spade is out.
    if (!spade || spade->isShown())
        return;
    playGameViewNewAvailSound();
    spade->show();
    sparkleOverControl(this, *spade);
}

// The arrow is left out on purpose: its tip lies on the target, and a press there has to reach the
// target.
bool cTutorialManager::isOnShownBubble(const Vector2& point) const
{
    const cCommonTooltip* const bubbles[] = {m_common_tooltip, m_comics_tooltip};
    for (const cCommonTooltip* bubble : bubbles)
        for (const Engine::cPicture* part : {bubble->getTooltipImage(), bubble->getPersonage()})
            if (bubble->isVisible() && part->isVisible() && part->containsPoint(point))
                return true;
    return false;
}

void cTutorialManager::onPress(void* owner)
{
    // The pointer was registered as a cView, so it must go back through cView before it becomes a
    // manager; a direct cast could give a wrong address.
    auto* self = static_cast<cTutorialManager*>(static_cast<Engine::cView*>(owner));
    if (self != getInstance() || !self->isStepShowing())
        return;
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    if (!cursor)
        return;
    // A Continue is answered by itself alone, whether it heard the press before the manager or not.
    for (const cCommonTooltip* bubble : {static_cast<const cCommonTooltip*>(self->m_common_tooltip),
                                         static_cast<const cCommonTooltip*>(self->m_comics_tooltip)})
    {
        Engine::cTextAnimButton* button = bubble->getContinueButton();
        if (!bubble->isVisible() || !button->isVisible() || !button->isClickable() || !button->hitTest(*cursor))
            continue;
        // The press is taken first, so that a control beneath the button does not answer it as
        // well.
        Engine::cButtonPrototype::takePress();
        // A button that heard the press before the manager is already in its pressed state; a
        // second onMouseDown would press it twice.
        if (button->getState() != Engine::cButtonPrototype::StatePressed)
            button->onMouseDown();
        return;
    }
    // The rest of a step's bubble, its words and face, says what it waits for; nothing beneath answers.
    // (The scenario's speech bubble leaves the farm beneath it to the player, as it always did.)
    if (self->m_current_step == kScenarioTooltip || !self->isOnShownBubble(*cursor))
        return;
    // Taken before anything else and even without a game view, in which case the press is held
    // back silently.
    Engine::cButtonPrototype::takePress();
    if (cGameView* view = cGameView::getInstance())
    {
        view->playWrongActionSound();
        showRefusalWords(view, self->refusalWords(), *cursor);
    }
}

const wchar_t* cTutorialManager::refusalWords() const
{
    // The scenario is tested first because the common bubble keeps the type of its last opening,
    // which says nothing about the bubble now on screen.
    const bool waits_for_continue =
        m_current_step == kScenarioTooltip || m_common_tooltip->getTooltipType() == cCommonTooltip::kInformation;
    return waits_for_continue ? kContinueFirst : kBubbleFirst;
}

// True while a screen, the level's end window or the lesson's end window stands over the game; a
// window not yet made counts as down. update hides the bubbles by it, and waitsForTarget does not
// hold a step back for a target hidden under such a screen.
bool tutorialBubblesPutAway()
{
    const auto up = [](const Engine::cView* window) { return window && window->isShown(); };
    return isScreenOverGame() || up(cLevelComplete::getInstance()) ||
           up(cLevelInfoTutorialLessonComplete::getInstance());
}

// Null both when there is no manager and when the tutorial is off, so a caller needs one test for
// either.
cTutorialManager* enabledTutorial()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isEnabled() ? tutorial : nullptr;
}

bool isTutorialStepShowing()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isStepShowing();
}

// For controls that must not act while a step shows: true means the caller drops the click. The
// sound needs a game view and the words need a parent, but the refusal stands without either.
bool refuseWhileBubbleShows(Engine::cView* parent, const Engine::cControl& control)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return false;
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    // The words rise from the control's top edge, leaving its price in sight.
    if (parent)
        showRefusalWords(parent, tutorial->refusalWords(),
                         wordsPointOver(control));
    return true;
}
