#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/kernel/sEngineStartParams.h"

namespace Engine
{

// The engine object: owns the services, the window and the message pump.
class iEngine : public cSingleton<iEngine>
{
public:
    explicit iEngine(const sEngineStartParams& params);
    virtual ~iEngine() = default;

    // The message pump with the logic frame; returns the answer of onFinish.
    virtual bool run() = 0;
    // Toggles between window and full screen within the constants' limits.
    virtual void switchFullscreen() {}
    // Calls the start (finish) callback with the user data; true when there is none.
    virtual bool onStart();
    virtual bool onFinish();
    // Dispatches window messages until the quit message, without frames (after a fatal error).
    virtual void pumpUntilQuit() {}
    virtual platform::Window* getWindow() const = 0;
    virtual void* getInstanceHandle() const = 0;

private:
    sEngineStartParams::Callback m_start_callback;
    sEngineStartParams::Callback m_finish_callback;
    void* m_user_data;
};

// Builds the engine; failures during construction pass to the caller after the services built so
// far are torn down.
iEngine* createEngine(sEngineStartParams* params);

} // namespace Engine
