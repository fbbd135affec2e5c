#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/kernel/iEngine.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace platform
{
class InstanceLock;
}

namespace Engine
{

class cAtlasTable;
class iConstants;
class iFileManager;
class iGraphics;
class iInput;
class iLogic;
class iResourceManager;
class iSettings;
class iSoundManager;
class iStringManager;
class iTime;

// The root of the engine: refuses a second running copy, creates the services in a fixed order,
// owns the main window and the message pump, and deletes everything in a fixed order.
class cEngine : public iEngine
{
public:
    explicit cEngine(sEngineStartParams& params);
    ~cEngine() override;

    bool run() override;
    void switchFullscreen() override;
    void pumpUntilQuit() override;
    platform::Window* getWindow() const override { return m_window.get(); }
    void* getInstanceHandle() const override { return m_instance; }

    // Turns one window message into calls on the services (the window procedure).
    void windowProc(const platform::WindowMessage& message);

    // "brontel_" followed by the suffix, or by the program file's name when there is none,
    // lower-cased; empty when the program path has no folder part.
    static std::wstring windowClassName(const std::string& program_path, const wchar_t* class_suffix);

    // Tests watch the services come and go through this hook ("create"/"destroy", service name).
    using ServiceObserver = void (*)(const char* event, const char* service);
    static void setServiceObserver(ServiceObserver observer);

private:
    void createServices(sEngineStartParams& params);
    // At shut-down the logic goes first; after a failed start everything goes in reverse order.
    void destroyServices(bool at_shutdown);
    std::unique_ptr<platform::Window> createWindow(const std::wstring& class_name);
    void takeRaiseRequests();
    // The last frame found the screen as it was and drew nothing (see cGraphics::setSkipStillFrames).
    bool isScreenStill() const;
    // How long the pump waits for window news before a frame while the screen stands still.
    int stillWaitMs() const;
    void onMaximize();
    void updateCursor();

    template <class Concrete, class Service, class... Args>
    void create(std::unique_ptr<Service>& slot, const char* name, Args&&... args);
    template <class Service> void release(std::unique_ptr<Service>& slot, const char* name);

    void* m_instance = nullptr;
    std::unique_ptr<platform::Window> m_window;
    std::wstring m_class_name;
    // The program's folder with its trailing slash: the base of every relative file name.
    std::string m_base_folder;
    std::unique_ptr<platform::InstanceLock> m_instance_lock;
    // The platform clock under the frame clock.
    platform::Clock& m_clock;
    // When the instance lock was last asked for raise requests (the platform clock's milliseconds).
    std::optional<std::uint32_t> m_raise_asked_ms;

    // The services, in the order in which they are created.
    std::unique_ptr<iFileManager> m_file_manager;
    std::unique_ptr<iResourceManager> m_resource_manager;
    std::unique_ptr<cAtlasTable> m_atlases;
    std::unique_ptr<iConstants> m_constants;
    std::unique_ptr<iSettings> m_settings;
    std::unique_ptr<iGraphics> m_graphics;
    std::unique_ptr<iInput> m_input;
    std::unique_ptr<iTime> m_timer;
    std::unique_ptr<iSoundManager> m_sound_manager;
    std::unique_ptr<iLogic> m_logic;
    std::unique_ptr<iStringManager> m_string_manager;
};

} // namespace Engine
