/*
 * Runs the task letter as a small state machine that update steps through each frame: Hidden waits
 * for an announced level, FlyingIn moves a picture across the screen, and Shown leaves the button
 * itself to be clicked. land and hideLetter are the two ways between the looks, and both set the
 * state together with the look read from the layout. What the player still lacks is worked out
 * from the level kept in sGameState, for the figures, the tip and the words of a refused click
 * alike. The click handler is static and reaches the letter through its singleton.
 */
#include "game/levels/cTaskLetter.h"

#include <string>
#include <vector>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/simulation/GameRules.h"
#include "game/state/sGameState.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/controls/FrameTime.h"
#include "game/effects/RefusalWords.h"

namespace
{

bool isShownWindow(const Engine::cView* window) { return window && window->isVisible(); }

// The text shows the level needed while the player has less; it takes the number when it appears.
void showNeededLevel(Engine::cTextMoney& text, std::int32_t needed, std::int32_t has)
{
    // Equal levels count as reached, the same rule missingLevels and playerHasLevels follow.
    if (needed <= has)
    {
        text.hide();
        return;
    }
    if (!text.isShown())
        text.setText(std::to_wstring(needed));
    text.show();
}

// The levels still missing, written out: "farm level 2 and market level 2"; empty when none is.
std::wstring missingLevels(const sGameState& state, const sLevelAvailableEvent& level)
{
    std::vector<std::wstring> missing;
    const auto add = [&](const wchar_t* area, std::int32_t needed, std::int32_t has)
    {
        if (needed > has)
            missing.push_back(std::wstring(area) + L" level " + std::to_wstring(needed));
    };
    add(L"production", level.manufacture_level, state.getManufactureLevel());
    add(L"farm", level.farm_level, state.getFarmLevel());
    add(L"market", level.market_level, state.getMarketLevel());
    std::wstring words;
    // The first entry gets no separator, the last one " and ", those between a comma. Three
    // missing areas give "production level 3, farm level 2 and market level 4".
    for (std::size_t n = 0; n < missing.size(); ++n)
        words += (n == 0 ? L"" : n + 1 == missing.size() ? L" and " : L", ") + missing[n];
    return words;
}

} // namespace

cTaskLetter::cTaskLetter(Engine::cView* parent)
    : cTips<cScaleEffect<Engine::cAnimButton>>(parent), m_move_picture(new Engine::cPicture(this)),
      m_manufacture_text(new Engine::cTextMoney(this)), m_farm_text(new Engine::cTextMoney(this)),
      m_market_text(new Engine::cTextMoney(this))
{
    // The layout has to be read before the hidden look is assigned, since load is what fills
    // m_hidden_look.
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    assign(m_hidden_look);
    m_move_picture->hide();
    setClickCallback(&cTaskLetter::onClick);
}

cTaskLetter::~cTaskLetter() = default;

void cTaskLetter::load(const Engine::iXML& node)
{
    // The base reads the tip first, so that its first text can be kept in m_tip_words.
    // refreshLevels replaces the tip texts later, and without the kept copy the layout's words
    // would be lost.
    cTips<cScaleEffect<Engine::cAnimButton>>::load(node);
    const std::vector<std::wstring> tip = getTipTexts();
    m_tip_words = tip.empty() ? std::wstring() : tip.front();
    Engine::loadChild(node, "MovePicture", *m_move_picture);
    Engine::loadChild(node, "ManLevelText", *m_manufacture_text);
    Engine::loadChild(node, "FarmLevelText", *m_farm_text);
    Engine::loadChild(node, "MarketLevelText", *m_market_text);
    Engine::loadChild(node, "HidenState", m_hidden_look);
    Engine::loadChild(node, "VisibleState", m_visible_look);
    parseVector2(m_from, node.getAttribute(L"From"));
    parseVector2(m_to, node.getAttribute(L"To"));
    parseFloat(m_move_time, node.getAttribute(L"MoveTime"));
}

void cTaskLetter::update()
{
    if (isGamePaused())
    {
        // Neither the tip nor the pulse runs while the game stands still, and no tip stands: the click
        // that opened a level's window would leave "A new task!" over it.
        setSize(getBaseSize());
        dropTip();
        // The call goes straight to cAnimButton, past the tip and scale layers, so the button
        // still updates while neither of those runs. Setting the base size above takes back
        // whatever the pulse had added.
        Engine::cAnimButton::update();
    }
    else
    {
        // The base update may end this object's life. The check is taken before the call, and when
        // it fails the method returns without touching a member.
        const sLifeCheck self = lifeCheck();
        cTips<cScaleEffect<Engine::cAnimButton>>::update();
        if (!self.alive())
            return;
    }
    const sGameState& state = *sGameState::instance();
    switch (m_letter_state)
    {
    case Hidden:
        // A visible announcement window holds the next flight back. If the level is still not
        // accepted once the window is gone, the letter comes again.
        if (state.m_level_announced && !state.m_level_accepted && !isShownWindow(cLevelInfo::getInstance()) &&
            !isShownWindow(cLevelInfoTutorialLesson::getInstance()))
        {
            m_letter_state = FlyingIn;
            m_move_picture->setPosition(m_from);
            m_flight_clock = 0.0f;
            m_move_picture->show();
            // The figures and the tip are settled as the flight starts, so they are ready whether
            // the letter lands by itself or is pressed on its way.
            refreshLevels();
            if (cGame* game = cGame::getInstance())
                game->playNewLevelSound();
        }
        break;
    case FlyingIn:
    {
        m_flight_clock += frameTime();
        // Testing for the end first also covers a MoveTime of zero: the letter lands at once and
        // the division below is never reached. With a MoveTime of 1 and the clock at 0.25, a
        // flight from (0, 0) to (100, 40) stands at (25, 10).
        if (m_move_time <= m_flight_clock)
            land();
        else
            m_move_picture->setPosition(m_from + (m_to - m_from) * (m_flight_clock / m_move_time));
        break;
    }
    default:
    {
        cTutorialManager* tutorial = cTutorialManager::getInstance();
        if (tutorial && tutorial->isEnabled() && tutorial->isStepDue(0) && !isGamePaused())
        {
            // The letter lies under the money: an arrow on the money would seem to name it instead.
            if (const cGameView* hud = cGameView::getInstance())
                tutorial->keepNextBubbleClearOf(hud->getMoneyHelpButton());
            tutorial->showActionStep(0, this, Vector2(), false);
        }
        break;
    }
    }
}

// Reached from update when the time is up and from onMouseDown when the letter is caught early.
// Setting the clock to its end makes both cases leave the same state behind.
void cTaskLetter::land()
{
    m_flight_clock = m_move_time;
    m_move_picture->hide();
    assign(m_visible_look);
    m_letter_state = Shown;
    // The counterpart of the setActive(false) in onClick, which switches the button off when the
    // letter is taken up.
    setActive(true);
    setState(StateNormal);
}

bool cTaskLetter::hitTest(const Vector2& point) const
{
    // In flight the letter is where it is drawn, not yet where it lands.
    if (m_letter_state == FlyingIn)
        return controlContainsPoint(*m_move_picture, point.x, point.y);
    return m_letter_state != Hidden && cTips<cScaleEffect<Engine::cAnimButton>>::hitTest(point);
}

bool cTaskLetter::isSeenInFlightAt(const Vector2& point)
{
    const cTaskLetter* letter = getInstance();
    return letter && letter->m_letter_state == FlyingIn && letter->isVisible() && letter->hitTest(point);
}

void cTaskLetter::onMouseDown()
{
    // The letter caught in flight lands at once and opens, as a press on it does once it lies there.
    if (m_letter_state == FlyingIn && !isGamePaused())
    {
        // Landing has to come first, because onClick turns away any state but Shown.
        land();
        onClick(this);
        return;
    }
    cTips<cScaleEffect<Engine::cAnimButton>>::onMouseDown();
}

void cTaskLetter::refreshLevels()
{
    const sGameState& state = *sGameState::instance();
    const sLevelAvailableEvent& level = state.m_level;
    showNeededLevel(*m_manufacture_text, level.manufacture_level, state.getManufactureLevel());
    showNeededLevel(*m_farm_text, level.farm_level, state.getFarmLevel());
    showNeededLevel(*m_market_text, level.market_level, state.getMarketLevel());
    // The red figures beside the letter read as a count: the tip says in words what the task waits for.
    const std::wstring missing = missingLevels(state, level);
    setTipTexts({missing.empty() ? m_tip_words : L"A new task: it opens at " + missing});
}

void cTaskLetter::hideLetter()
{
    m_letter_state = Hidden;
    m_move_picture->hide();
    assign(m_hidden_look);
}

bool cTaskLetter::playerHasLevels()
{
    // The exact opposite of the test in missingLevels: when this is false, at least one area is
    // listed there, so the refusal in onClick never ends after "First reach ".
    const sGameState& state = *sGameState::instance();
    const sLevelAvailableEvent& level = state.m_level;
    return state.getManufactureLevel() >= level.manufacture_level && state.getFarmLevel() >= level.farm_level &&
           state.getMarketLevel() >= level.market_level;
}

void cTaskLetter::onClick(Engine::cButtonPrototype* /*button*/)
{
    cTaskLetter* letter = getInstance();
    if (!letter || isGamePaused())
        return;
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (letter->m_letter_state != Shown)
        return;
    // While the tutorial shows the bubble of another step, the click is refused. Step 0 is the
    // letter's own and lets it through.
    if (tutorial && tutorial->isEnabled() && tutorial->isStepShowing() && tutorial->getCurrentStep() != 0)
    {
        refuseWhileBubbleShows(letter->getParent(), *letter);
        return;
    }
    if (!playerHasLevels())
    {
        // A letter that waits for the player's levels says which, where it was clicked.
        if (cGameView* view = cGameView::getInstance())
            view->playWrongActionSound();
        const sGameState& state = *sGameState::instance();
        showRefusalWords(letter->getParent(), L"First reach " + missingLevels(state, state.m_level),
                         letter->getPosition() + Vector2(0.0f, letter->getSize().y / 2.0f));
        return;
    }
    // The letter is put away and step 0 marked done before the window is chosen, so the button is
    // already hidden and inactive when the window fades in.
    letter->hideLetter();
    letter->setActive(false);
    cTutorialManager::setStepDone(0);
    cLevelInfoBase* window = nullptr;
    // A tutorial_type of -1 marks a level without a lesson, which gets the plain window; any other
    // value opens the lesson window.
    if (sGameState::instance()->m_level.tutorial_type == -1)
        window = cLevelInfo::getInstance();
    else
        window = cLevelInfoTutorialLesson::getInstance();
    if (window)
        window->fadeIn();
}
