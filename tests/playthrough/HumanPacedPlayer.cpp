#include "tests/playthrough/HumanPacedPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "game/controls/cComplexButton.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/awards/cAwards.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cTaskLetter.h"
#include "game/tutorial/cTutorialManager.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cMultilineText.h"
#include "tests/support/ProgramRoad.h"

namespace test
{

namespace
{

// The pace is taken from two tries of a new player through the first hour: 10.5 and 12 minutes for the
// tutorial's lessons, and after them 7.5 clicks a minute, about four in five of them chores.
//
// A person's hand: one click a second at most, and a click on the same ware each second moves one unit.
constexpr float kClickPace = 1.0f;
// A window is taken in at a glance, then its words are read at a new player's pace over text he must act
// on (about 150 words a minute).
constexpr float kShortestGlance = 1.5f;
constexpr float kLongestGlance = 3.0f;
constexpr float kWordsPerSecond = 2.5f;
// A letter, a level's window, an award or a contract: a title, a few lines and the goals or the bonus.
constexpr float kShortestRead = 6.0f;
constexpr float kLongestRead = 12.0f;
// Before each thing he does of his own accord he looks over the screen and chooses: seconds.
constexpr float kShortestThought = 3.0f;
constexpr float kLongestThought = 8.0f;
// He restocks his stall when he goes to the market with a handful to sell, at most every few minutes: the
// tries moved about 60 units onto the stall in 48 minutes, a few visits' worth.
constexpr float kStallVisitEvery = 3.0f * 60.0f;
// A look at the market lasts two minutes; between two of them the farm has him for six to ten.
constexpr float kMarketTrip = 120.0f;
constexpr float kFewestBetweenTrips = 6.0f * 60.0f;
constexpr float kMostBetweenTrips = 10.0f * 60.0f;
// A trip waits while the farm needs him (see farmNeedsHim), but not longer than this.
constexpr float kLongestPutOff = 3.0f * 60.0f;
// A straying player stuck under a bubble presses something after this many game seconds without a press.
constexpr float kImpatientAfter = 8.0f;
// He leaves the game for the main menu at most this often in one road of his own accord.
constexpr int kMostResumes = 2;

std::size_t wordsIn(const std::wstring& text)
{
    std::size_t words = 0;
    bool in_word = false;
    for (const wchar_t c : text)
    {
        const bool letter = c != L' ' && c != L'\n' && c != L'\t';
        words += letter && !in_word ? 1 : 0;
        in_word = letter;
    }
    return words;
}

bool visible(const Engine::cView* view) { return view && view->isVisible(); }

} // namespace

HumanPacedPlayer::HumanPacedPlayer(ProgramRoad& road, unsigned seed, bool paced)
    : m_road(road), m_hands(road), m_paced(paced), m_random(seed)
{
    m_road.setClickPace(paced ? kClickPace : 0.0f);
    // A hand moves and presses in one go: what stands under the pointer has not followed it yet.
    m_road.setClicksByHand(paced);
    if (paced)
        m_hands.setStallVisitEvery(kStallVisitEvery);
    m_next_trip = uniform(kFewestBetweenTrips, kMostBetweenTrips);
}

void HumanPacedPlayer::planForTheLevel()
{
    const sGameState& s = *sGameState::instance();
    std::int32_t crop = 0;
    std::int32_t count = INT32_MAX;
    for (const sLevelGoal& goal : s.m_level_goals)
        if (goal.count != 0 && goal.product > 0 && goal.product <= 12)
        {
            crop = goal.product;
            count = goal.count;
        }
    m_hands.setWantedCrop(crop);
    m_hands.setWantedCount(count);
    m_hands.setSelling(s.m_market_flag != 1);
    m_hands.setProducing(true);
}

float HumanPacedPlayer::readingTime()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return uniform(kShortestRead, kLongestRead);
    const cCommonTooltip& bubble = tutorial->getCurrentStep() == cTutorialManager::kScenarioTooltip
                                       ? static_cast<const cCommonTooltip&>(tutorial->getComicsTooltip())
                                       : tutorial->getCommonTooltip();
    const std::size_t words = bubble.getText() ? wordsIn(bubble.getText()->getText()) : 0;
    // Then, as before anything he does, he chooses: what the arrow points at, or Continue.
    return uniform(kShortestGlance, kLongestGlance) + float(words) / kWordsPerSecond +
           uniform(kShortestThought, kLongestThought);
}

float HumanPacedPlayer::uniform(float low, float high)
{
    return std::uniform_real_distribution<float>(low, high)(m_random);
}

std::string HumanPacedPlayer::windowInFront()
{
    if (visible(cAwards::getInstance()))
        return "an award";
    if (const cTutorialManager* tutorial = cTutorialManager::getInstance(); tutorial && tutorial->isStepShowing())
    {
        const int step = tutorial->getCurrentStep();
        if (step == cTutorialManager::kScenarioTooltip)
            return "the bubble \"" + wideToNarrow(tutorial->getComicsTooltip().getText()->getText()) + "\"";
        return "tutorial step " + std::to_string(step);
    }
    for (const Engine::cView* window :
         {static_cast<const Engine::cView*>(cLevelInfo::getInstance()),
          static_cast<const Engine::cView*>(cLevelInfoTutorialLesson::getInstance()),
          static_cast<const Engine::cView*>(cLevelComplete::getInstance()),
          static_cast<const Engine::cView*>(cLevelInfoTutorialLessonComplete::getInstance())})
        if (visible(window))
            return "the level window of level " + std::to_string(sGameState::instance()->m_level.level_number);
    if (const cMarket* market = cMarket::getInstance())
    {
        if (visible(market->getOfferDialog()))
            return "a contract offered";
        if (visible(market->getDeliveryDialog()))
            return "a contract to deliver";
    }
    const sGameState& s = *sGameState::instance();
    const cTaskLetter* letter = cTaskLetter::getInstance();
    if (s.m_level_announced && !s.m_level_accepted && letter && letter->getState() == cTaskLetter::Shown)
        return "the letter of level " + std::to_string(s.m_level.level_number);
    return {};
}

std::string HumanPacedPlayer::progressMark()
{
    const sGameState& s = *sGameState::instance();
    std::ostringstream mark;
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    int lessons_done = 0;
    for (int step = 0; step < cTutorialManager::kStepCount; ++step)
        lessons_done += cTutorialManager::isStepDone(step) ? 1 : 0;
    mark << "step " << (tutorial ? tutorial->getCurrentStep() : -1) << ", " << lessons_done << " steps done, level "
         << s.m_level.level_number << (s.m_level_accepted ? " accepted" : "") << ", " << s.m_completed_levels
         << " completed, money " << s.m_money << ", stock " << s.getTotalStock();
    // Only his own stall: the other sellers restock theirs every few seconds whatever he does, and a
    // count that moves by itself would hide a game that stands still.
    std::int32_t shelves = 0;
    for (const sCounterState& counter : s.m_counters)
        if (counter.owner == sCounterState::kPlayer)
            for (const sShelf& shelf : counter.shelf)
                shelves += shelf.count;
    mark << ", on the stall " << shelves << ", loaded " << s.m_places[0].loaded;
    return mark.str();
}

bool HumanPacedPlayer::farmNeedsHim() const
{
    sGameState& s = *sGameState::instance();
    // Nor does he walk off with a loaded scythe or a seed package in his hand.
    if ((s.isScytheJob() && s.getCarriedHarvest() > 0) || s.m_job_kind == sGameState::kHoldsSeedPackage)
        return true;
    cFarm* farm = cFarm::getInstance();
    if (!farm)
        return false;
    std::vector<cFarmField*> owned;
    farm->getOwnedFields(owned);
    // What he keeps an eye on is the level's crop (any crop while the level wants grass): one ripe, at its
    // last growing stage (it is ripe before he would be back) or showing its drop. A dug plot waits to be
    // sown. A crop the level does not want may stand ripe meanwhile.
    const std::int32_t wanted = m_hands.wantedCrop();
    // A level that has just asked for a crop he has not sown yet: a person buys its seed and sows it
    // before he goes to watch the market, while he can pay for it.
    const cGame* game = cGame::getInstance();
    const bool seed_affordable = game && wanted >= 1 && wanted <= cGameTables::kSeedCount && s.m_seeds_flag != 1 &&
                                 s.m_money >= game->getSeedInfo(wanted - 1).cost;
    const bool sown = std::any_of(owned.begin(), owned.end(), [&](const cFarmField* plot)
                                  { return s.m_fields[static_cast<std::size_t>(plot->getId())].crop == wanted; });
    if (seed_affordable && !sown)
        return true;
    for (const cFarmField* plot : owned)
    {
        const sFieldState& field = s.m_fields[static_cast<std::size_t>(plot->getId())];
        const bool kept = field.crop == wanted || (wanted == 0 && field.crop >= 0);
        const bool nearly = field.state == sFieldState::kLastGrowingStage || field.state == sFieldState::kBackToLastStage;
        const bool thirsty = field.crop > 0 && plot->getWaterSign()->isShown();
        if ((kept && (plot->isRipe() || (field.crop > 0 && nearly) || thirsty)) || field.state == sFieldState::kDug)
            return true;
    }
    return false;
}

bool HumanPacedPlayer::takeMarketTrip()
{
    const float now = ProgramRoad::now();
    const sGameState& s = *sGameState::instance();
    cMarket* market = cMarket::getInstance();
    cGameView* view = cGameView::getInstance();
    if (now < m_next_trip || s.m_market_flag == 1 || !market || !view || visible(market))
        return false;
    const cGame* game = cGame::getInstance();
    if (!game || game->isPaused())
        return false;
    // The put-off counts from when he first stayed for the farm: time spent reading lessons and letters
    // past the trip's time does not send him away from a ripe field.
    if (farmNeedsHim())
    {
        if (m_put_off_since < 0.0f)
            m_put_off_since = now;
        if (now < m_put_off_since + kLongestPutOff)
            return false;
    }
    m_put_off_since = -1.0f;
    m_road.click(view->getSceneButton(cGameView::MarketScene));
    m_trip_until = now + kMarketTrip;
    m_next_trip = m_trip_until + uniform(kFewestBetweenTrips, kMostBetweenTrips);
    ++m_trips;
    return true;
}

void HumanPacedPlayer::setStraying(const Straying& straying)
{
    m_straying = m_paced;
    m_manner = straying;
    m_straying_hand.setBuildingCard(straying.building_card);
}

bool HumanPacedPlayer::strayOneOf(const std::vector<StrayingHand::Mistake>& mistakes)
{
    // A mistake the screen does not offer now gives way to another, a few times.
    for (int attempt = 0; attempt < 3 && !mistakes.empty(); ++attempt)
    {
        const StrayingHand::Mistake mistake =
            mistakes[std::uniform_int_distribution<std::size_t>(0, mistakes.size() - 1)(m_random)];
        const bool leaves = mistake == StrayingHand::Mistake::LeftAndResumed ||
                            mistake == StrayingHand::Mistake::KilledAndResumed;
        if (leaves && m_resumes >= kMostResumes)
            continue;
        if (m_straying_hand.make(mistake))
        {
            m_resumes += leaves ? 1 : 0;
            return true;
        }
    }
    return false;
}

bool HumanPacedPlayer::stray()
{
    using Mistake = StrayingHand::Mistake;
    const float now = ProgramRoad::now();
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    const int step = tutorial && tutorial->isStepShowing() ? tutorial->getCurrentStep() : -1;
    // The row's own mistake, tried a few times while its step shows.
    constexpr int kPlannedTries = 3;
    if (step >= 0 && step == m_manner.step && !m_planned_made && m_planned_tries < kPlannedTries)
    {
        ++m_planned_tries;
        m_planned_made = m_straying_hand.make(m_manner.mistake);
        return m_planned_made;
    }
    // The mistakes he makes before he obeys a step, the commoner ones more often.
    static const std::vector<Mistake> kBeforeAStep = {
        Mistake::Sibling,    Mistake::Sibling,        Mistake::Sibling,
        Mistake::QueueOfOrders, Mistake::QueueOfOrders,
        Mistake::SceneOpenedAndLeft, Mistake::SceneOpenedAndLeft,
        Mistake::BubbleBody, Mistake::BubbleBody,
        Mistake::LeftAndResumed, Mistake::KilledAndResumed};
    // Between the lessons: the farm's and the scenes' mistakes.
    static const std::vector<Mistake> kInBetween = {Mistake::Sibling, Mistake::QueueOfOrders, Mistake::QueueOfOrders,
                                                    Mistake::SceneOpenedAndLeft};
    // Stuck under a bubble: whatever lies at hand.
    static const std::vector<Mistake> kStuck = {Mistake::Sibling, Mistake::BubbleBody, Mistake::QueueOfOrders};
    if (step >= 0 && step != m_step_strayed_at)
    {
        m_step_strayed_at = step;
        if (uniform(0.0f, 1.0f) < m_manner.before_a_step)
            return strayOneOf(kBeforeAStep);
    }
    // Under a bubble he cannot follow, he keeps trying things: some seconds after he read it and pressed
    // last.
    if (step >= 0 && now - std::max(m_last_press_time, m_read_until) > kImpatientAfter)
        return strayOneOf(kStuck);
    if (step < 0 && m_front.empty() && uniform(0.0f, 1.0f) < m_manner.in_between)
        return strayOneOf(kInBetween);
    return false;
}

void HumanPacedPlayer::act()
{
    if (!cGame::getInstance())
        return;
    if (!m_paced)
    {
        m_hands.act();
        return;
    }
    const float now = ProgramRoad::now();
    if (m_road.pressCount() != m_presses_seen)
    {
        m_presses_seen = m_road.pressCount();
        m_last_press_time = now;
    }
    const std::string front = windowInFront();
    // Watching the market he still sees a window that comes up, and answers it.
    if (now < m_trip_until && front.empty())
        return;
    if (front != m_front)
    {
        m_front = front;
        m_read_until = now + readingTime();
        // A straying player presses what has just begun to show, before he has read it.
        if (m_straying && !front.empty() && uniform(0.0f, 1.0f) < m_manner.on_a_fade_in &&
            m_straying_hand.make(StrayingHand::Mistake::PressWhileFadingIn))
            return;
    }
    if (!front.empty() && now < m_read_until)
        return;
    if (front.empty() && now < m_think_until)
        return;
    if (m_straying && stray())
    {
        // He looks at what his mistake did before he does anything more, a window in front or not.
        m_think_until = ProgramRoad::now() + uniform(kShortestThought, kLongestThought);
        m_read_until = m_think_until;
        m_front = windowInFront();
        return;
    }
    if (front.empty() && takeMarketTrip())
        return;
    const long presses = m_road.pressCount();
    m_hands.act();
    if (m_road.pressCount() != presses)
        m_think_until = ProgramRoad::now() + uniform(kShortestThought, kLongestThought);
}

void HumanPacedPlayer::traceProgress(float now, const std::string& mark)
{
    // With FARM_PLAYTHROUGH_TRACE set, the road prints each change of its progress and, twice a minute,
    // the whole state: where a slow road spends its time.
    if (!std::getenv("FARM_PLAYTHROUGH_TRACE"))
        return;
    if (mark != m_last_mark)
        std::cout << int(now) << " s: progress " << mark << std::endl;
    if (now >= m_next_state_trace)
    {
        m_next_state_trace = now + kStateTraceEvery;
        std::cout << int(now) << " s: state " << ScriptedPlayer::describeState() << std::endl;
    }
}

bool HumanPacedPlayer::playUntil(const std::function<bool()>& condition, float seconds, const std::string& what)
{
    m_locked = false;
    m_last_mark = progressMark();
    m_standstill = 0.0f;
    float last_frame = ProgramRoad::now();
    long last_presses = m_road.pressCount();
    float last_press_time = last_frame;
    const bool reached = ProgramRoad::runUntil(
        [&]
        {
            if (condition())
                return true;
            act();
            const float now = ProgramRoad::now();
            if (m_road.pressCount() != last_presses)
            {
                last_presses = m_road.pressCount();
                last_press_time = now;
            }
            const std::string mark = progressMark();
            traceProgress(now, mark);
            if (mark != m_last_mark)
            {
                m_last_mark = mark;
                m_standstill = 0.0f;
            }
            else if (now - last_press_time <= kActingWindow)
                m_standstill += now - last_frame;
            last_frame = now;
            m_locked = m_standstill > kLockedAfter;
            return m_locked || condition();
        },
        seconds);
    if (reached && !m_locked)
        return true;
    m_report = (m_locked ? "locked: nothing changed for " + std::to_string(int(kLockedAfter)) +
                               " s of the player's clicking, at "
                         : "waited " + std::to_string(int(seconds)) + " s for " + what + ", at ") +
               m_last_mark + "\nwindow in front: " + (m_front.empty() ? "none" : m_front) + "\n" +
               ScriptedPlayer::describeState() + "\nlast actions:";
    for (const std::string& action : m_hands.journal())
        m_report += "\n  " + action;
    if (m_straying)
    {
        m_report += "\nmistakes made (" + std::to_string(m_straying_hand.made()) + " in all), the latest:";
        for (const std::string& mistake : m_straying_hand.journal())
            m_report += "\n  " + mistake;
    }
    return false;
}

} // namespace test
