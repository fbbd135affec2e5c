/*
 * Shows the volume and display settings and applies each change at once, so OK has nothing left to
 * store and only closes the screen. Loading fills the sliders and bars from the sound service, or
 * from the settings when sound is off. After that the slider callbacks pass new values to the
 * service and to the bars. The full-screen box keeps no state of its own that counts: each update
 * sets it from the setting again. The callbacks are static and find the screen through the
 * singleton.
 */
#include "game/screens/cOptions.h"

#include "engine/devices/iGraphics.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iSettings.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cCheckButton.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cScrollBox.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"

namespace
{

// Answers windowed when there is no settings service.
bool fullScreenSetting()
{
    bool fullscreen = false;
    if (Engine::iSettings* settings = Engine::iSettings::getInstance())
        settings->getBool(L"graphics", L"fullscreen", fullscreen);
    return fullscreen;
}

// A flag counts as off when there are no constants, so neither limit on the display mode applies
// then.
bool constantFlag(const wchar_t* key)
{
    bool value = false;
    if (Engine::iConstants* constants = Engine::iConstants::getInstance())
        constants->getBool(L"graphics", key, value);
    return value;
}

} // namespace

cOptions::cOptions()
    : Engine::cBack(nullptr), m_sound_slider(new Engine::cScrollBox(this)),
      m_music_slider(new Engine::cScrollBox(this)), m_sound_bar(new Engine::cProgressFloat(this)),
      m_music_bar(new Engine::cProgressFloat(this)), m_ok_button(new Engine::cTextAnimButton(this)),
      m_full_screen_box(new Engine::cCheckButton(this))
{
    // The widgets all exist by now, so the callbacks are in place before the layout gives the
    // sliders their values.
    m_ok_button->setClickCallback(&onOk);
    m_full_screen_box->setCheckCallback(&onFullScreenToggled);
    m_sound_slider->setValueCallback(&onSoundMoved);
    m_music_slider->setValueCallback(&onMusicMoved);
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
}

cOptions::~cOptions() = default;

void cOptions::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "OkButton", *m_ok_button);
    Engine::loadChild(node, "SoundVolume", *m_sound_slider);
    Engine::loadChild(node, "MusicVolume", *m_music_slider);
    Engine::loadChild(node, "FullScreen", *m_full_screen_box);
    Engine::loadChild(node, "SoundProgress", *m_sound_bar);
    Engine::loadChild(node, "MusicProgress", *m_music_bar);

    m_full_screen_box->setChecked(fullScreenSetting());
    const Engine::iSoundManager* sound = Engine::iSoundManager::getInstance();
    // Zero stands in when there is no sound service; the settings read below may replace it.
    int music = sound ? sound->getMusicVolume() : 0;
    int sounds = sound ? sound->getSoundVolume() : 0;
    // A silent game cannot change the volumes, but shows the ones the settings keep for the next run.
    if (!sound || sound->isDisabled())
    {
        m_sound_slider->disable();
        m_music_slider->disable();
        if (Engine::iSettings* settings = Engine::iSettings::getInstance())
        {
            settings->getInt(L"Sound", L"Music", music);
            settings->getInt(L"Sound", L"Sound", sounds);
        }
    }
    // Runs after the settings had their chance to replace the values. Each bar is a separate
    // widget from its slider, so both are set.
    m_music_slider->setValue(float(music));
    m_music_bar->setValue(float(music));
    m_sound_slider->setValue(float(sounds));
    m_sound_bar->setValue(float(sounds));
}

void cOptions::update()
{
    Engine::cBack::update();
    followDisplaySetting();
}

void cOptions::followDisplaySetting()
{
    const Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    Engine::iSettings* settings = Engine::iSettings::getInstance();
    const bool only_windowed = constantFlag(L"only_windowed");
    // With no graphics service the window counts as fitting, so its absence neither forces the
    // full screen nor disables the box.
    const bool fits = !graphics || graphics->windowFitsWorkArea(false);
    // A window that cannot fit the desktop is no choice: the next time the mode is applied it is the
    // full screen (unless the program is limited to a window).
    if (!fits && !only_windowed && settings && !fullScreenSetting())
        settings->setBool(L"graphics", L"fullscreen", true);

    // The player has a choice only if all three hold: in a program limited to the full screen the
    // window may fit, yet the box is disabled.
    const bool choice = fits && !only_windowed && !constantFlag(L"only_fullscreen");
    // Reads the setting afresh, because the step above may just have turned it to full screen.
    m_full_screen_box->setChecked(fullScreenSetting());
    // This runs every frame, so the box's own state is tested first and it is enabled or disabled
    // only on a change.
    if (choice && !m_full_screen_box->isOwnEnabled())
        m_full_screen_box->enable();
    else if (!choice && m_full_screen_box->isOwnEnabled())
        m_full_screen_box->disable();
}

void cOptions::onSoundMoved(Engine::cScrollBox*, float value)
{
    cOptions* self = getInstance();
    // The service takes whole numbers, so the fraction is cut off: 62.9 sets a volume of 62 while
    // the bar shows 62.9.
    if (Engine::iSoundManager* sound = Engine::iSoundManager::getInstance())
        sound->setSoundVolume(int(value));
    if (self)
        self->m_sound_bar->setValue(value);
}

void cOptions::onMusicMoved(Engine::cScrollBox*, float value)
{
    cOptions* self = getInstance();
    // Works like the sound slider, fraction included; the volume is set even if no options screen
    // is found, and only the bar needs one.
    if (Engine::iSoundManager* sound = Engine::iSoundManager::getInstance())
        sound->setMusicVolume(int(value));
    if (self)
        self->m_music_bar->setValue(value);
}

void cOptions::onFullScreenToggled(Engine::cCheckButton* box, bool checked)
{
    // The engine switches by its rules (a program limited to one mode keeps it) and asks the renderer
    // to apply the mode before its next frame; the box then shows what was decided.
    Engine::iEngine* engine = Engine::iEngine::getInstance();
    // The engine call toggles the mode instead of setting it, so it is made only when the box and
    // the setting differ; otherwise a box checked in full screen would switch back to the window.
    if (engine && checked != fullScreenSetting())
        engine->switchFullscreen();
    // If the engine refused the switch, a box just checked goes back to unchecked here.
    if (Engine::cView::exists(box))
        box->setChecked(fullScreenSetting());
}

void cOptions::onOk(Engine::cButtonPrototype*)
{
    cOptions* self = getInstance();
    if (!self)
        return;
    // With no return view the screen still closes, and nothing is brought back.
    if (Engine::cView* back = self->getReturnView())
    {
        back->fadeIn();
        back->enable();
    }
    self->fadeOutAndDestroy();
}
