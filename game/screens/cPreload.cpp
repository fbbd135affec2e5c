#include "game/screens/cPreload.h"

#include <algorithm>

#include "engine/devices/graphics/cPictureReadAhead.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "game/controls/FrameTime.h"

std::uint8_t cPreload::s_key_toggle = 1;

cPreload::cPreload(Continuation profiles_exist, Continuation no_profiles)
    : Engine::cView(nullptr), m_profiles_exist(profiles_exist), m_no_profiles(no_profiles)
{
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->addKeyHandler(Engine::InputCode::kAnyKey, &cPreload::anyKeyHandler,
                             static_cast<Engine::cView*>(this));

    m_picture = new Engine::cPicture(this);
    if (const Engine::iGraphics* graphics = Engine::iGraphics::getInstance())
        m_picture->moveTo(float(unsigned(graphics->getWidth()) / 2),
                          float(unsigned(graphics->getHeight()) / 2));
    m_picture->setDeep(kLogoDepth);
    // Hidden until its first logo: a picture without a look would show as a small white square while the
    // splash fades in.
    m_picture->hide();
    m_picture->enable();
    show();
    enable();
    // The first logo is read now, before the splash's fade-in starts, so that it shows in the first
    // frame after the fade instead of waiting for its picture to be read then.
    m_first_logo_name = firstLogoName();
    m_first_logo = loadLogo(m_first_logo_name);
}

cPreload::~cPreload()
{
    if (m_first_logo)
        m_first_logo->decRef();
    if (Engine::iInput* input = Engine::iInput::getInstance())
        input->removeKeyHandler(Engine::InputCode::kAnyKey, &cPreload::anyKeyHandler,
                                static_cast<Engine::cView*>(this));
}

std::string cPreload::firstLogoName()
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    return files && files->exists("Logo.jpg") ? "Logo.jpg" : "Logo/Logo2.jpg";
}

void cPreload::readFirstLogoAhead()
{
    Engine::cPictureReadAhead::start(firstLogoName());
}

void cPreload::update()
{
    step(frameTime());
}

void cPreload::onAlphaChanged()
{
    Engine::cView::onAlphaChanged();
    // Called by every fade step, and by show and hide, which do not step the timing.
    const bool fading_in = getFadeState() == FadeIn;
    if (!fading_in && !m_fading_in)
        return;
    m_fading_in = fading_in;
    step(frameTime());
}

void cPreload::step(float dt)
{
    if (m_stage == 0)
        showNextLogo();
    else if (m_time >= kLogoSeconds)
    {
        if (m_stage < 3)
            showNextLogo();
        else
            onAnyKey(this);
    }

    m_picture->setAlpha(std::min(m_time / kFadeInSeconds, 1.0f));
    m_time += dt;
}

void cPreload::showNextLogo()
{
    switch (m_stage)
    {
    case 0:
    {
        m_stage = 1;
        // Only the first logo may be left out of the data.
        Engine::iFileManager* files = Engine::iFileManager::getInstance();
        if (!files || !files->exists("Logo.jpg"))
        {
            showNextLogo();
            return;
        }
        showLogo("Logo.jpg");
        break;
    }
    case 1:
        showLogo("Logo/Logo2.jpg");
        m_stage = 2;
        break;
    case 2:
        showLogo("Logo/Logo3.jpg");
        m_stage = 3;
        break;
    default:
        break;
    }
}

void cPreload::showLogo(const char* name)
{
    m_time = 0.0f;
    Engine::cTexture* texture = nullptr;
    if (!m_first_logo_name.empty() && m_first_logo_name == name)
    {
        // Read (or reported) already.
        std::swap(texture, m_first_logo);
        m_first_logo_name.clear();
    }
    else
    {
        texture = loadLogo(name);
    }
    if (!texture)
    {
        // Without its picture the logo's time passes on an empty screen rather than an untextured quad.
        m_picture->setPictureTexture(nullptr);
        m_picture->hide();
        return;
    }
    // The texture already fetched: the picture takes its own reference to it.
    m_picture->setPictureTexture(texture);
    m_picture->setSize(Vector2(float(texture->getImageWidth()), float(texture->getImageHeight())));
    texture->decRef();
    m_picture->show();
}

Engine::cTexture* cPreload::loadLogo(const std::string& name)
{
    return Engine::loadNamedOrReport("Logo", name,
                                     [&](Engine::iResourceManager& resources)
                                     { return Engine::cTexture::get(resources, name); });
}

void cPreload::anyKeyHandler(void* owner)
{
    onAnyKey(static_cast<cPreload*>(static_cast<Engine::cView*>(owner)));
}

void cPreload::onAnyKey(cPreload* splash)
{
    const bool acts = s_key_toggle != 0;
    s_key_toggle = acts ? 0 : 1;
    if (!acts || !Engine::cView::exists(splash))
        return;

    if (splash->m_stage != 3)
    {
        splash->showNextLogo();
        return;
    }
    if (splash->m_done)
        return;

    // Marked first, so that whatever the continuation sets going cannot end the splash a second time.
    splash->m_done = 1;
    const Continuation next =
        Engine::cProfile::profilesFileExists() ? splash->m_profiles_exist : splash->m_no_profiles;
    if (next)
        next();
    splash->fadeOutAndDestroy();
}
