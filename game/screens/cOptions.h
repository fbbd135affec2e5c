#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"
#include "game/controls/sHeldView.h"

namespace Engine
{
class cButtonPrototype;
class cCheckButton;
class cProgressFloat;
class cScrollBox;
class cTextAnimButton;
} // namespace Engine

// The options screen ("UI/Options.xml"): sliders with bars for the sound and music volumes (the sound
// service's 0 to 100) and a box for the full screen. Opened by the main menu and the in-game menu, each
// naming itself as the view OK brings back.
//
// The box always shows the display setting: it follows switches made elsewhere while the screen is
// open (Alt+Enter, the window's maximize control), and it is disabled where the player has no choice
// (a program limited to one mode, or a desktop whose work area cannot hold the window).
class cOptions : public Engine::cSingleton<cOptions>, public Engine::cBack
{
public:
    static constexpr const char* kLayout = "UI/Options.xml";

    // No parent. Throws "Object already exist." while another options screen lives.
    cOptions();
    ~cOptions() override;

    // The view's keys and decorations, then the widgets; the box and the sliders show the current
    // settings, and the sliders are disabled while the sound service is.
    void load(const Engine::iXML& node) override;
    // The view's update, then the box follows the display setting.
    void update() override;

    // The view faded in and enabled again by OK; held, not owned.
    virtual Engine::cView* getReturnView() const { return m_return_view.get(); }
    virtual void setReturnView(Engine::cView* view) { m_return_view = sHeldView(view); }

    Engine::cScrollBox* getSoundSlider() const { return m_sound_slider; }
    Engine::cScrollBox* getMusicSlider() const { return m_music_slider; }
    Engine::cProgressFloat* getSoundBar() const { return m_sound_bar; }
    Engine::cProgressFloat* getMusicBar() const { return m_music_bar; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }
    Engine::cCheckButton* getFullScreenBox() const { return m_full_screen_box; }

private:
    // The box shows the setting and takes input only where the player has a choice.
    void followDisplaySetting();

    static void onSoundMoved(Engine::cScrollBox* slider, float value);
    static void onMusicMoved(Engine::cScrollBox* slider, float value);
    static void onFullScreenToggled(Engine::cCheckButton* box, bool checked);
    static void onOk(Engine::cButtonPrototype* button);

    Engine::cScrollBox* m_sound_slider = nullptr;
    Engine::cScrollBox* m_music_slider = nullptr;
    Engine::cProgressFloat* m_sound_bar = nullptr;
    Engine::cProgressFloat* m_music_bar = nullptr;
    Engine::cTextAnimButton* m_ok_button = nullptr;
    Engine::cCheckButton* m_full_screen_box = nullptr;
    sHeldView m_return_view;
};
