#pragma once

// Buttons and the widgets built on them: the controls' fixture plus an engine object that lends the
// logic the scripted window's cursor, the input service on a scripted source, and a sound manager that
// only records what it was asked to play. Tests move the cursor, press and release the primary button
// and run logic frames, then read the buttons' states, their callbacks and what the device drew.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/cChannel.h"
#include "engine/devices/cInput.h"
#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/iEngine.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/support/CursorEngine.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/SdlEvents.h"

namespace uitest
{

using test::CursorEngine;

using test::SoundRecorder;

class ButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        auto scripted = std::make_unique<platform::input::ScriptedInputSource>();
        source = scripted.get();
        input = std::make_unique<Engine::cInput>(params, std::move(scripted));
        engine = std::make_unique<CursorEngine>(params, window);
        sound = std::make_unique<SoundRecorder>();
        Engine::cSound::registerLoader(*resources);
        window.setCursor(-100, -100);
        frame(); // takes the devices and reads the cursor
    }

    void TearDown() override
    {
        ControlTest::TearDown();
        sound.reset();
        engine.reset();
        input.reset();
    }

    // The cursor goes to (x, y) (virtual units: the window is 800 x 600) and the mouse reports a move;
    // then one frame.
    void moveTo(int x, int y)
    {
        window.setCursor(x, y);
        source->push(testing_sdl::mouseMotion(1, 0));
        frame();
    }
    // The primary button goes down (up) at the cursor's place; then one frame.
    void press()
    {
        source->push(button(true));
        frame();
    }
    void release()
    {
        source->push(button(false));
        frame();
    }
    // The primary button's event at the window's cursor.
    SDL_Event button(bool down) const
    {
        const platform::WindowPoint at = window.cursorPosition();
        return testing_sdl::mouseButton(SDL_BUTTON_LEFT, down, at.x, at.y);
    }
    void clickAt(int x, int y)
    {
        moveTo(x, y);
        press();
        release();
    }
    // A key goes down and up in one frame.
    void tapKey(SDL_Scancode key)
    {
        source->push(testing_sdl::keyDown(key));
        source->push(testing_sdl::keyUp(key));
        frame();
    }

    platform::input::ScriptedInputSource* source = nullptr;
    std::unique_ptr<Engine::cInput> input;
    std::unique_ptr<CursorEngine> engine;
    std::unique_ptr<SoundRecorder> sound;
};

} // namespace uitest
