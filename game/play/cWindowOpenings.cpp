#include "game/play/cWindowOpenings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/devices/iInput.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cYesNo.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardManager.h"
#include "game/controls/ButtonAt.h"
#include "game/effects/RefusalWords.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cOptions.h"

namespace
{

constexpr int kPrimaryPressed = Engine::InputCode::kMousePressed;
constexpr int kPrimaryReleased = Engine::InputCode::kMouseReleased;

Vector2 cursorNow()
{
    if (const Engine::iLogic* logic = Engine::iLogic::getInstance())
        return *logic->getCursorPosition();
    return Vector2();
}

// Whether a press at the point is for a control of the view: one shown and pressable there; with
// `clicked_only`, one that does something when clicked (the reward icons of a level's window only show
// a tip), else also one that works by itself (a slider, a box).
bool pressesControlOf(const Engine::cView& view, const Vector2& at, bool clicked_only = true)
{
    return hasButtonAt(view, at,
                       [clicked_only](const Engine::cButtonPrototype& control)
                       {
                           return control.isClickable() &&
                                  (!clicked_only || control.getClickCallback() || control.getPressCallback());
                       });
}

} // namespace

cWindowOpenings::cWindowOpenings() : Engine::cView(nullptr)
{
    show();
    enable();
    if (Engine::iInput* input = Engine::iInput::getInstance())
    {
        input->addKeyHandler(kPrimaryPressed, &cWindowOpenings::onPress, this);
        input->addKeyHandler(kPrimaryReleased, &cWindowOpenings::onRelease, this);
    }
}

cWindowOpenings::~cWindowOpenings()
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
    {
        input->removeKeyHandler(kPrimaryPressed, &cWindowOpenings::onPress, this);
        input->removeKeyHandler(kPrimaryReleased, &cWindowOpenings::onRelease, this);
    }
}

void cWindowOpenings::open(Engine::cAlphaBack& window)
{
    if (isClickUnderWay())
    {
        if (!isWaiting(window))
            m_waiting.push_back(&window);
        return;
    }
    window.fadeIn();
    m_opened.push_back(&window);
}

void cWindowOpenings::openOverPlay(Engine::cAlphaBack& window)
{
    if (cWindowOpenings* openings = getInstance())
        openings->open(window);
    else
        window.fadeIn();
}

void cWindowOpenings::answerPressesWhileOpening(Engine::cAlphaBack& window)
{
    if (std::find(m_opened.begin(), m_opened.end(), &window) == m_opened.end())
        m_opened.push_back(&window);
}

bool cWindowOpenings::isWaiting(const Engine::cAlphaBack& window) const
{
    return std::find(m_waiting.begin(), m_waiting.end(), &window) != m_waiting.end();
}

bool cWindowOpenings::isClickUnderWay() const
{
    return m_press_down && m_press_held < kLongestClick;
}

void cWindowOpenings::update()
{
    Engine::cView::update();
    if (m_press_down)
        if (const Engine::iTime* clock = Engine::iTime::getInstance())
            m_press_held += clock->getRealDelta();
    // A window that has finished fading in takes its clicks itself.
    std::erase_if(
        m_opened, [](Engine::cAlphaBack* window)
        { return !Engine::cView::exists(window) || window->getFadeState() != Engine::cAlphaBack::FadingIn; });
    if (isClickUnderWay() || m_waiting.empty())
        return;
    // Opened in the order they came; the HUD may have gone with its windows meanwhile.
    std::vector<Engine::cAlphaBack*> waiting;
    waiting.swap(m_waiting);
    for (Engine::cAlphaBack* window : waiting)
        if (Engine::cView::exists(window))
        {
            window->fadeIn();
            m_opened.push_back(window);
        }
}

bool cWindowOpenings::isAwardComingUp()
{
    const cAwardManager* manager = cAwardManager::getInstance();
    const cAward* award = manager ? manager->getFlyingAward() : nullptr;
    // From its growth until its congratulation panel opens, nothing on screen takes a click.
    return award && (award->getState() == cAward::Growing || award->getState() == cAward::Playing ||
                     award->getState() == cAward::LoopsDone);
}

Engine::cAlphaBack* cWindowOpenings::openingWindow() const
{
    for (Engine::cAlphaBack* window : m_opened)
        if (Engine::cView::exists(window) && window->isVisible() &&
            window->getFadeState() == Engine::cAlphaBack::FadingIn)
            return window;
    return nullptr;
}

void cWindowOpenings::onPress(void* owner)
{
    auto* self = static_cast<cWindowOpenings*>(owner);
    self->m_press_down = true;
    self->m_press_held = 0.0f;
    // The cursor stands where this press went down.
    if (isAwardComingUp())
        self->sayRefused(kAwardCameFirst, cursorNow());
    else if (self->openingWindow())
        self->sayRefused(kWindowCameFirst, cursorNow());
    else if (const std::wstring words = wordsBesideWaitingWindow(cursorNow()); !words.empty())
        self->sayRefused(words.c_str(), cursorNow());
}

std::wstring cWindowOpenings::wordsBesideWaitingWindow(const Vector2& at)
{
    cLevelInfoBase* const level_windows[] = {cLevelInfo::getInstance(), cLevelInfoTutorialLesson::getInstance(),
                                             cLevelComplete::getInstance(),
                                             cLevelInfoTutorialLessonComplete::getInstance(),
                                             cLevelStatus::getInstance()};
    for (cLevelInfoBase* window : level_windows)
        if (window && window->isFullyShown() && window->isEnabled())
        {
            if (pressesControlOf(*window, at))
                return {};
            // The button's own name: a lesson's closing window gives its reward with "Take".
            const Engine::cTextAnimButton* ok = window->getOkButton();
            return ok ? L"Click " + ok->getText() + L" to go on" : kClickOkToGoOn;
        }
    // The screens the in-game menu opens over the game, once they are up; the menu on its way out
    // behind them takes no press.
    const std::pair<Engine::cView*, const wchar_t*> screens[] = {
        {cOptions::getInstance(), kClickOkToGoBack},
        {cHelp::getInstance(), kClickOkToGoBack},
        {getLeaveQuestion(), kAnswerYesOrNo},
    };
    for (const auto& [screen, words] : screens)
        if (screen && screen->isVisible())
            return screen->isEnabled() && !screen->isFading() && !pressesControlOf(*screen, at, false)
                       ? std::wstring(words)
                       : std::wstring();
    cGameMenu* menu = cGameMenu::getInstance();
    const bool menu_up = menu && menu->isVisible() && menu->isEnabled() &&
                         (menu->getFadeState() == Engine::cView::FadeNone || menu->getFadeState() == Engine::cView::FadeIn);
    if (menu_up)
        return pressesControlOf(*menu, at) ? std::wstring() : std::wstring(kPausedClickContinue);
    return {};
}

void cWindowOpenings::onRelease(void* owner)
{
    auto* self = static_cast<cWindowOpenings*>(owner);
    self->m_press_down = false;
    self->m_press_held = 0.0f;
}

void cWindowOpenings::sayRefused(const wchar_t* why, const Vector2& at)
{
    // Children of this view: they fly also while the game stands still under an award. Refusal words
    // stand over the windows and the awards screen.
    showRefusalWords(this, why, at);
}
