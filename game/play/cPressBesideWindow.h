#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cBack;
}

// A window standing over the game hears through this a press the player made beside it: on the scene
// or the HUD behind it, where nothing takes a press while the window holds the game still. Neither a
// press on the window (its board or a button of its own in sight) nor one on a lesson's bubble shown
// over it is beside it. The window answers such a press in its own way: it closes as its own close
// button does, or says where the press was made why it stays.
//
// A view of the window's own (the input hears views), made and deleted with it.
class cPressBesideWindow : public Engine::cView
{
public:
    using Answer = void (*)(Engine::cBack& window, const Vector2& at);

    cPressBesideWindow(Engine::cBack& window, Answer answer);
    ~cPressBesideWindow() override;

    // Heard from a window's showing to its hiding.
    void listen(bool on);

    // Whether the point lies on the window: on a picture of its board or on a button of its own in sight.
    static bool isOnWindow(const Engine::cBack& window, const Vector2& point);

private:
    static void onPress(void* owner);

    Engine::cBack& m_window;
    Answer m_answer;
    bool m_listening = false;
};
