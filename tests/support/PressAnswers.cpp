#include "tests/support/PressAnswers.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/devices/iInput.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/iSettings.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/DXColor.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cYesNo.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cViewRegistry.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cSkinnedButton.h"
#include "game/controls/cTips.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cBuyProduct.h"
#include "game/economy/cExchange.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cSeedMarket.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFieldObject.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cRating.h"
#include "game/scenario/cComicsManager.h"
#include "game/screens/cCredits.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/screens/cYesNoExit.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/ProgramRoad.h"

namespace test
{
namespace
{

// The refusal words' look: what tells them from flying money and notices.
const char* const kRefusalWordsFile = "Effects/FlyTextRefusal.xml";

// The game's windows: what a press may open. Tips and the warehouse's contents come with the cursor,
// and the end of a level or a lesson comes by itself: they are none.
std::vector<const Engine::cView*> pressWindows()
{
    // A lesson's bubble counts as one: Continue closes it.
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    const Engine::cView* bubble = tutorial ? &tutorial->getCommonTooltip() : nullptr;
    const Engine::cView* scenario_bubble = tutorial ? &tutorial->getComicsTooltip() : nullptr;
    return {bubble, scenario_bubble,cGameMenu::getInstance(),        cLevelInfo::getInstance(),         cLevelInfoTutorialLesson::getInstance(),
            cLevelStatus::getInstance(),     cExperienceInfo::getInstance(),    cRating::getInstance(),
            cAddLevelInfo::getInstance(),    cAddLevelConfirm::getInstance(),   cExchange::getInstance(),
            cBuyProduct::getInstance(),      cSeedMarket::getInstance(),        cInstrumentMarket::getInstance(),
            cBuildingMarket::getInstance(),  cComicsManager::getInstance(),
            // The screens around play: the menus, the dialogs they open and the loading screen.
            cMainMenu::getInstance(),        cOptions::getInstance(),           cCredits::getInstance(),
            cHelp::getInstance(),            Engine::cSelectProfile::getInstance(), Engine::cNewProfile::getInstance(),
            getExitQuestion(),               getLeaveQuestion(),                cLogLoad::getInstance()};
}

// A window on its way out (sliding or fading): closed for the player, who asked it to go.
bool isClosing(const Engine::cView& window)
{
    if (const auto* sliding = dynamic_cast<const Engine::cMovableBack*>(&window); sliding && sliding->isSlidingOut())
        return true;
    if (window.getFadeState() == Engine::cView::FadeOutHide || window.getFadeState() == Engine::cView::FadeOutDestroy)
        return true;
    const auto* fading = dynamic_cast<const Engine::cAlphaBack*>(&window);
    return fading && fading->getFadeState() == Engine::cAlphaBack::FadingOut;
}

int sceneOnScreen()
{
    const auto shown = [](const Engine::cView* scene) { return scene && scene->isVisible(); };
    if (shown(cMarket::getInstance()))
        return 0;
    if (shown(cFarm::getInstance()))
        return 1;
    if (shown(cManufacture::getInstance()))
        return 2;
    return -1;
}

void addRecord(std::vector<std::int64_t>& out)
{
    const sGameState& s = *sGameState::instance();
    out.push_back(s.getMoney());
    out.push_back(s.getStars());
    out.push_back(s.m_owned_field_count);
    out.push_back(s.m_level_announced);
    out.push_back(s.m_level_accepted);
    // What the farmer holds: an order he carries out where he stands is done in the frame it is given.
    out.push_back(s.m_job_kind);
    out.push_back(s.m_carried_object);
    for (std::int32_t seeds : s.m_seed_stock)
        out.push_back(seeds);
    for (const sProductState& product : s.m_products)
    {
        out.push_back(product.stock);
        out.push_back(product.price);
    }
    // What lies on the farm and what is in the hand; not the wear and load that work changes.
    for (const sPlacedObject& object : s.m_objects)
    {
        out.push_back(object.uid);
        out.push_back(object.kind);
        out.push_back(object.drag_state);
        out.push_back(object.paid);
    }
    for (const sCounterState& counter : s.m_counters)
    {
        out.push_back(counter.owner);
        out.push_back(counter.stage);
        out.push_back(counter.shelf_level);
    }
    for (const sProductionPlace& place : s.m_places)
    {
        out.push_back(place.state);
        out.push_back(place.type);
        out.push_back(place.level);
    }
    // The player's settings the options change, and the help's page.
    if (const Engine::iSoundManager* sound = Engine::iSoundManager::getInstance())
    {
        out.push_back(sound->getSoundVolume());
        out.push_back(sound->getMusicVolume());
    }
    bool full_screen = false;
    if (Engine::iSettings* settings = Engine::iSettings::getInstance())
        settings->getBool(L"graphics", L"fullscreen", full_screen);
    out.push_back(full_screen);
    out.push_back(cHelp::getInstance() ? cHelp::getInstance()->getCurrentPage() : -1);
    // The name in a player window (a row chosen fills it).
    for (const std::wstring* name : {Engine::cSelectProfile::getInstance() ? &Engine::cSelectProfile::getInstance()->getName() : nullptr,
                                     Engine::cNewProfile::getInstance() ? &Engine::cNewProfile::getInstance()->getName() : nullptr})
        out.push_back(name ? std::int64_t(std::hash<std::wstring>{}(*name)) : 0);
}

// The gap between two rectangles: 0 when they overlap or touch.
float gapBetween(const RectF& a, const RectF& b)
{
    const float dx = std::max({0.0f, a.left - b.right, b.left - a.right});
    const float dy = std::max({0.0f, a.top - b.bottom, b.top - a.bottom});
    return std::max(dx, dy);
}

std::string className(const Engine::cView& view)
{
    const char* mangled = typeid(view).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// The words of the control's tip, for the kinds of tipped button the game makes.
template <class... Bases> std::vector<std::wstring> tipWordsAmong(const Engine::cButtonPrototype& control)
{
    std::vector<std::wstring> words;
    const auto read = [&](auto* tipped)
    {
        if (tipped && words.empty())
            words = tipped->getTipTexts();
    };
    (read(dynamic_cast<const cTips<Bases>*>(&control)), ...);
    return words;
}

bool hasTipWords(const Engine::cButtonPrototype& control)
{
    const std::vector<std::wstring> words =
        tipWordsAmong<Engine::cAnimButton, Engine::cButton, Engine::cTextAnimButton, cComplexButton,
                      cFieldObject<Engine::cAnimButton>, cScaleEffect<Engine::cAnimButton>, cSkinnedButton>(control);
    return std::any_of(words.begin(), words.end(), [](const std::wstring& line) { return !line.empty(); });
}

// How the control and everything on it look: what each part shows, in which colour and where.
void addLook(Engine::cView& view, std::vector<float>& out)
{
    if (const auto* control = dynamic_cast<const Engine::cControl*>(&view))
    {
        const DXColor& colour = control->getColor();
        out.insert(out.end(), {control->isVisible() ? 1.0f : 0.0f, colour.r, colour.g, colour.b, colour.a,
                               float(control->getFrame()), float(control->getRenderType()), control->getPosition().x,
                               control->getPosition().y, control->getScale().x});
    }
    view.forEachChild([&](Engine::cView* child) { addLook(*child, out); });
}

// Whether the control looks otherwise when hovered than it looks now: it is shown hovered for a moment
// and put back.
bool looksHovered(Engine::cButtonPrototype& control)
{
    const int was = control.getState();
    if (was == Engine::cButtonPrototype::StateHover)
        control.setState(Engine::cButtonPrototype::StateNormal);
    std::vector<float> normal;
    addLook(control, normal);
    control.setState(Engine::cButtonPrototype::StateHover);
    std::vector<float> hovered;
    addLook(control, hovered);
    control.setState(was);
    return hovered != normal;
}

} // namespace

std::string describeAnswers(unsigned answers)
{
    static const std::pair<unsigned, const char*> kNames[] = {
        {kOrder, "order"}, {kWindow, "window"}, {kScene, "scene switch"}, {kWords, "words"}, {kChange, "change"}};
    std::string text;
    for (const auto& [bit, name] : kNames)
        if (answers & bit)
            text += (text.empty() ? "" : " + ") + std::string(name);
    return text.empty() ? "nothing" : text;
}

sAnswerMarks readAnswerMarks()
{
    sAnswerMarks marks;
    marks.scene = sceneOnScreen();
    for (const Engine::cView* window : pressWindows())
        if (window && window->isVisible())
            (isClosing(*window) ? marks.closing : marks.windows).push_back(window);
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* text = dynamic_cast<cFlyText*>(view);
            text && text->isVisible() && !text->isFinished() && text->getEffectFile() == kRefusalWordsFile)
            marks.words.push_back({text->getSerial(), text->getText(), refusalWordsArea(*text)});
    const sGameState& s = *sGameState::instance();
    if (s.m_current_task.isActive())
        marks.orders.emplace_back(s.m_current_task.target_view, s.m_current_task.position);
    for (const sTask& task : s.m_tasks)
        marks.orders.emplace_back(task.target_view, task.position);
    addRecord(marks.record);
    return marks;
}

unsigned answersSince(const sAnswerMarks& before, const sAnswerMarks& now, std::wstring* words, RectF* words_area)
{
    unsigned answers = kNoAnswer;
    if (now.scene != before.scene)
        answers |= kScene;
    // Leaving the game takes the windows over it along, and its loading screen is the switch itself.
    const bool left_the_game = before.scene >= 0 && now.scene < 0;
    // A window opened, or one closed.
    for (const Engine::cView* window : left_the_game ? std::vector<const Engine::cView*>() : now.windows)
        if (std::find(before.windows.begin(), before.windows.end(), window) == before.windows.end())
            answers |= kWindow;
    for (const Engine::cView* window : left_the_game ? std::vector<const Engine::cView*>() : before.windows)
        if (std::find(now.windows.begin(), now.windows.end(), window) == now.windows.end())
            answers |= kWindow;
    for (const sAnswerMarks::sWords& risen : now.words)
        if (std::none_of(before.words.begin(), before.words.end(),
                         [&](const sAnswerMarks::sWords& old) { return old.serial == risen.serial; }))
        {
            answers |= kWords;
            if (words)
                *words = risen.text;
            if (words_area)
                *words_area = risen.area;
        }
    // An order given: one aimed somewhere more often than before (the farmer taking the next from the
    // queue, or ending one, gives none).
    for (const auto& order : now.orders)
    {
        const auto same = [&](const auto& other) { return other == order; };
        if (std::count_if(now.orders.begin(), now.orders.end(), same) >
            std::count_if(before.orders.begin(), before.orders.end(), same))
            answers |= kOrder;
    }
    if (now.record != before.record)
        answers |= kChange;
    return answers;
}

bool sPressOutcome::answeredOnce() const
{
    const unsigned own = answers & (kOrder | kWindow | kScene | kWords);
    if (own == 0)
        return answers == kChange;
    // One bit of the four.
    return (own & (own - 1)) == 0;
}

std::string sPressOutcome::describe() const
{
    std::string text = describeAnswers(answers);
    if (!words.empty())
        text += " (\"" + wideToNarrow(words) + "\")";
    return text;
}

namespace
{

// Looks at the screen in the input poll, right after the game's own handlers of the press and of the
// release have acted on it: an order the farmer carries out where he stands is given and done within
// one frame, and only there is it seen.
class cPollWatch : public Engine::cView
{
public:
    explicit cPollWatch(std::function<void()> look) : Engine::cView(nullptr), m_look(std::move(look))
    {
        if (Engine::iInput* input = Engine::iInput::getInstance())
            for (const int code : kCodes)
                input->addKeyHandler(code, &cPollWatch::heard, static_cast<Engine::cView*>(this));
    }
    ~cPollWatch() override
    {
        if (Engine::iInput* input = Engine::iInput::getInstance())
            for (const int code : kCodes)
                input->removeKeyHandler(code, &cPollWatch::heard, static_cast<Engine::cView*>(this));
    }

private:
    static constexpr int kCodes[] = {Engine::InputCode::kMousePressed, Engine::InputCode::kMouseReleased};
    static void heard(void* owner) { static_cast<cPollWatch*>(static_cast<Engine::cView*>(owner))->m_look(); }

    std::function<void()> m_look;
};

} // namespace

sPressOutcome pressAndWatch(ProgramRoad& road, const Vector2& point, int frames)
{
    const sAnswerMarks before = readAnswerMarks();
    sPressOutcome outcome;
    // The words are placed where they first stood: later frames see them risen.
    const auto look = [&]
    {
        RectF area;
        const unsigned answers = answersSince(before, readAnswerMarks(), &outcome.words, &area);
        if ((answers & kWords) && !(outcome.answers & kWords))
            outcome.words_area = area;
        outcome.answers |= answers;
    };
    // Made now, its handlers come after every control's.
    const cPollWatch watch(look);
    road.handPressAt(point);
    look();
    road.releaseMouse();
    look();
    for (int frame = 2; frame < frames; ++frame)
    {
        ProgramRoad::frame();
        look();
    }
    // An order the farmer carried out where he stood, its refusal in words (the warehouse pressed with
    // nothing to store, where he stands): the player sees the words alone.
    if ((outcome.answers & kOrder) && (outcome.answers & kWords) && !(answersSince(before, readAnswerMarks()) & kOrder) &&
        readAnswerMarks().orders.size() <= before.orders.size())
        outcome.answers &= ~unsigned(kOrder);
    return outcome;
}

bool reactsToPointerAt(const Engine::cButtonPrototype& control, const Vector2& point)
{
    if (!control.isVisible() || !control.isEnabled() || control.isInputBlocked() || !control.hitTest(point))
        return false;
    if (control.isGreyed())
        return hasTipWords(control);
    // What stands on the ground (plots, buildings, tools, stalls, places) lights only where a press is
    // its own: not an unbought plot, nor the plot under a tool.
    if (dynamic_cast<const cTips<cFieldObject<Engine::cAnimButton>>*>(&control) && !control.answersPressAt(point))
        return false;
    return hasTipWords(control) || looksHovered(const_cast<Engine::cButtonPrototype&>(control));
}

std::vector<Engine::cButtonPrototype*> controlsReactingAt(const Vector2& point)
{
    std::vector<Engine::cButtonPrototype*> controls;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* control = dynamic_cast<Engine::cButtonPrototype*>(view);
            control && reactsToPointerAt(*control, point))
            controls.push_back(control);
    return controls;
}

std::vector<Engine::cButtonPrototype*> controlsAt(const Vector2& point)
{
    std::vector<Engine::cButtonPrototype*> controls;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* control = dynamic_cast<Engine::cButtonPrototype*>(view);
            control && control->isVisible() && control->hitTest(point))
            controls.push_back(control);
    return controls;
}

RectF pressedArea(const Vector2& point)
{
    const std::vector<Engine::cButtonPrototype*> controls = controlsAt(point);
    RectF area(point.x, point.y, point.x, point.y);
    if (controls.empty())
        return area;
    // The topmost control is drawn last. Its extent is found by its own hit test, which knows its shape.
    const Engine::cButtonPrototype& top = *controls.back();
    constexpr float kReach = 150.0f;
    constexpr float kStep = 5.0f;
    for (float y = point.y - kReach; y <= point.y + kReach; y += kStep)
        for (float x = point.x - kReach; x <= point.x + kReach; x += kStep)
            if (top.hitTest(Vector2(x, y)))
                area = RectF(std::min(area.left, x), std::min(area.top, y), std::max(area.right, x),
                             std::max(area.bottom, y));
    return area;
}

::testing::AssertionResult wordsNextToPress(const sPressOutcome& outcome, const Vector2& point, const RectF& pressed)
{
    if (!(outcome.answers & kWords))
        return ::testing::AssertionSuccess() << "no words";
    const float gap = gapBetween(outcome.words_area, pressed);
    if (gap <= kWordsNextTo)
        return ::testing::AssertionSuccess() << "the words stand " << gap << " px from what was pressed";
    return ::testing::AssertionFailure() << "the words \"" << wideToNarrow(outcome.words) << "\" stand " << gap
                                         << " px from what was pressed at (" << point.x << ", " << point.y
                                         << ") (" << pressed.left << ", " << pressed.top << ")-(" << pressed.right
                                         << ", " << pressed.bottom << "), plate (" << outcome.words_area.left
                                         << ", " << outcome.words_area.top << ")-(" << outcome.words_area.right
                                         << ", " << outcome.words_area.bottom << ")";
}

std::vector<Vector2> gridPoints(float step, float left, float top, float right, float bottom)
{
    std::vector<Vector2> points;
    for (float y = top + step / 2.0f; y < bottom; y += step)
        for (float x = left + step / 2.0f; x < right; x += step)
            points.emplace_back(x, y);
    return points;
}

std::vector<Vector2> pointsOverReactingControls(float step)
{
    std::vector<Engine::cButtonPrototype*> controls;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* control = dynamic_cast<Engine::cButtonPrototype*>(view))
            controls.push_back(control);
    std::vector<Vector2> points;
    for (const Vector2& point : gridPoints(step, 0.0f, 0.0f, 800.0f, 600.0f))
        if (std::any_of(controls.begin(), controls.end(),
                        [&](const Engine::cButtonPrototype* control) { return reactsToPointerAt(*control, point); }))
            points.push_back(point);
    return points;
}

std::string describe(const sUnanswered& press)
{
    std::ostringstream text;
    text << "a press at (" << press.point.x << ", " << press.point.y << ") over [" << press.controls
         << "] brought " << press.outcome.describe();
    if (!press.words_far.empty())
        text << ": " << press.words_far;
    return text.str();
}

sSweep sweepPresses(ProgramRoad& road, const std::vector<Vector2>& points, const std::function<void(unsigned)>& arrange,
                    eSweepWhere where, const std::vector<sShowOnly>& shown_only)
{
    sSweep sweep;
    unsigned last = kNoAnswer;
    for (const Vector2& point : points)
    {
        arrange(last);
        last = kNoAnswer;
        const auto place = std::find_if(shown_only.begin(), shown_only.end(),
                                        [&](const sShowOnly& only) { return only.covers(point); });
        if (place != shown_only.end())
        {
            const auto counted = std::find_if(sweep.shown_only.begin(), sweep.shown_only.end(),
                                              [&](const auto& seen) { return seen.first == place->name; });
            if (counted == sweep.shown_only.end())
                sweep.shown_only.emplace_back(place->name, 1);
            else
                ++counted->second;
            continue;
        }
        std::string controls;
        for (const Engine::cButtonPrototype* control : controlsReactingAt(point))
            controls += (controls.empty() ? "" : ", ") + className(*control);
        // What walks (a customer) may have left the point since the grid was laid.
        if (where == eSweepWhere::OverControls && controls.empty())
        {
            ++sweep.passed_over;
            continue;
        }
        if (controls.empty())
            for (const Engine::cButtonPrototype* control : controlsAt(point))
                controls += (controls.empty() ? "(no look) " : ", ") + className(*control);
        const RectF pressed = pressedArea(point);
        const sPressOutcome outcome = pressAndWatch(road, point);
        ++sweep.pressed;
        last = outcome.answers;
        if (std::getenv("PRESS_SWEEP_TRACE"))
            std::fprintf(stderr, "(%g, %g) [%s] %s\n", point.x, point.y, controls.c_str(), outcome.describe().c_str());
        const ::testing::AssertionResult near = wordsNextToPress(outcome, point, pressed);
        if (!outcome.answeredOnce())
            sweep.unanswered.push_back({point, controls, outcome, near ? "" : near.message()});
        else if (!near)
            sweep.unanswered.push_back({point, controls, outcome, near.message()});
    }
    return sweep;
}

::testing::AssertionResult everyPressAnsweredOnce(const sSweep& sweep)
{
    if (sweep.pressed == 0)
        return ::testing::AssertionFailure() << "no press was made";
    if (sweep.unanswered.empty())
        return ::testing::AssertionSuccess() << sweep.pressed << " presses, each answered once";
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << sweep.unanswered.size() << " of " << sweep.pressed << " presses were not answered once:";
    for (const sUnanswered& press : sweep.unanswered)
        failure << "\n  " << describe(press);
    return failure;
}

} // namespace test
