/*
 * Registers a mouse-press handler while listening, drops presses that land on the window or the
 * lesson's bubble, and passes the rest to the window's callback with the cursor position.
 */
#include "game/play/cPressBesideWindow.h"

#include "engine/devices/iInput.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cBack.h"
#include "game/controls/ButtonAt.h"
#include "game/simulation/GameRules.h"
#include "game/tutorial/cTutorialManager.h"

cPressBesideWindow::cPressBesideWindow(Engine::cBack& window, Answer answer)
    : Engine::cView(&window), m_window(window), m_answer(answer)
{
}

cPressBesideWindow::~cPressBesideWindow()
{
    // The input was given a pointer to this object, so the handler must go before the object does.
    listen(false);
}

void cPressBesideWindow::listen(bool on)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    // A repeated call must not register the handler twice; without an input the flag keeps its
    // value.
    if (!input || on == m_listening)
        return;
    if (on)
        input->addKeyHandler(Engine::InputCode::kMousePressed, &cPressBesideWindow::onPress, static_cast<Engine::cView*>(this));
    else
        input->removeKeyHandler(Engine::InputCode::kMousePressed, &cPressBesideWindow::onPress, static_cast<Engine::cView*>(this));
    m_listening = on;
}

bool cPressBesideWindow::isOnWindow(const Engine::cBack& window, const Vector2& point)
{
    // Only visible decorations that are controls count; the window's own bounds are not tested.
    for (const Engine::cView* decoration : window.getDecorations())
        if (const auto* picture = dynamic_cast<const Engine::cControl*>(decoration);
            picture && picture->isVisible() && controlContainsPoint(*picture, point.x, point.y))
            return true;
    return hasButtonAt(window, point);
}

void cPressBesideWindow::onPress(void* owner)
{
    // The owner was registered as a cView pointer, so it goes back through that type before the
    // downcast.
    auto* self = static_cast<cPressBesideWindow*>(static_cast<Engine::cView*>(owner));
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    if (!cursor || !self->m_window.isVisible() || isOnWindow(self->m_window, *cursor))
        return;
    // A press on the lesson's bubble is the bubble's.
    if (const cTutorialManager* tutorial = cTutorialManager::getInstance(); tutorial && tutorial->isOnShownBubble(*cursor))
        return;
    self->m_answer(self->m_window, *cursor);
}
