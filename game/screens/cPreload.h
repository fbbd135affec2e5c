#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/cView.h"

namespace Engine
{
class cPicture;
class cTexture;
} // namespace Engine

// The splash: the first view the program shows. It puts up the logos "Logo.jpg" (when it exists),
// "Logo/Logo2.jpg" and "Logo/Logo3.jpg" one after the other in the centre of the screen, each fading in
// over 2 s and staying 4 s in all; any key, mouse button or joystick button skips to the next one. After
// the last it hands over to one of its two continuations, whether a profile list exists or not, then
// fades out and deletes itself.
//
// A logo that cannot be loaded is reported in the log "error"; its time passes with nothing shown.
class cPreload : public Engine::cView
{
public:
    using Continuation = void (*)();

    static constexpr float kLogoSeconds = 4.0f;
    static constexpr float kFadeInSeconds = 2.0f;
    // Draw depth of the logo picture: above everything else.
    static constexpr float kLogoDepth = 10000.0f;

    // A top-level view, shown and enabled, with the logo picture in the centre of the virtual screen and
    // without a look until the first frame. Listens to the any-key code; either continuation may be null.
    cPreload(Continuation profiles_exist, Continuation no_profiles);
    // Stops listening to the keys.
    ~cPreload() override;

    // The timing of the logos: the first comes up in the first frame; each later one when the current
    // one has been up 4 s; after the last the splash ends as by a key. The picture's alpha rises to 1 over
    // the first 2 s of each logo.
    void update() override;
    // Each step of the splash's own fade-in (during which the frame runs no update) also steps the
    // timing, so that the first logo comes up and starts rising with the fade instead of after it.
    void onAlphaChanged() override;

    // The first logo: "Logo.jpg" when the files hold it, else "Logo/Logo2.jpg".
    static std::string firstLogoName();
    // Starts decoding the first logo on a worker thread (Engine::cPictureReadAhead), for a program that
    // makes its splash later: the picture is then ready when the splash reads it.
    static void readFirstLogoAhead();

    // Advances to the next logo (nothing after the last).
    void showNextLogo();

    // Any key: the next logo, or the end of the splash while the last is up. The input service calls it
    // for the press and again for the release, so only every other call acts (the toggle is shared by
    // every splash and starts acting). The continuation runs once.
    static void onAnyKey(cPreload* splash);

    // 0 before the first logo, 1 to 3 while "Logo.jpg", "Logo/Logo2.jpg" or "Logo/Logo3.jpg" is up.
    int getStage() const { return m_stage; }
    // Seconds the current logo has been up.
    float getTime() const { return m_time; }
    // Whether the continuation has run.
    bool isDone() const { return m_done != 0; }
    Engine::cPicture* getPicture() const { return m_picture; }

    // Whether the next any-key call acts; tests start it as the program does.
    static bool getKeyToggle() { return s_key_toggle != 0; }
    static void setKeyToggle(bool acts) { s_key_toggle = acts ? 1 : 0; }

private:
    static void anyKeyHandler(void* owner);
    // One frame of the timing, dt seconds long.
    void step(float dt);
    // Gives the picture the look of the logo at its own pixel size; time starts again.
    void showLogo(const char* name);
    // The logo's texture (a reference of the caller's), or null after reporting the failure.
    static Engine::cTexture* loadLogo(const std::string& name);

    Engine::cPicture* m_picture = nullptr;
    // The first logo, read before the fade-in, until it is shown.
    std::string m_first_logo_name;
    Engine::cTexture* m_first_logo = nullptr;
    std::uint8_t m_done = 0;
    // The splash's fade-in was seen running (its last step ends it before the notification comes).
    bool m_fading_in = false;
    float m_time = 0.0f;
    int m_stage = 0;
    Continuation m_profiles_exist = nullptr;
    Continuation m_no_profiles = nullptr;

    static std::uint8_t s_key_toggle;
};
