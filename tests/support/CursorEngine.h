#pragma once

#include "engine/kernel/iEngine.h"
#include "platform/Window.h"

namespace test
{

// The engine object, only so that the logic reads the cursor of a (scripted) window.
class CursorEngine : public Engine::iEngine
{
public:
    CursorEngine(const sEngineStartParams& params, platform::Window& window) : iEngine(params), m_window(window) {}
    bool run() override { return false; }
    platform::Window* getWindow() const override { return &m_window; }
    void* getInstanceHandle() const override { return nullptr; }

private:
    platform::Window& m_window;
};

} // namespace test
