#pragma once

#include <cstdint>

namespace platform
{
class Clock;
class Window;
}

// What the program entry hands to createEngine. The default values are those of a cleared record:
// everything empty except the single-instance byte.
struct sEngineStartParams
{
    using Callback = bool (*)(void* user_data);
    using IndexFilter = bool (*)(const char* pack_file_name);

    // The window to draw into; empty means that the engine creates its own and writes it back
    // here. The engine owns and destroys the window either way.
    platform::Window* window = nullptr;
    // Unused on this platform (the program module); kept so that callers fill the same record.
    void* instance = nullptr;
    // Nonzero: no sound manager is created.
    std::uint8_t no_sound = 0;
    Callback start_callback = nullptr;
    Callback finish_callback = nullptr;
    void* user_data = nullptr;
    // Folder of the shipped files, relative to the program folder ("Data").
    const char* data_folder = nullptr;
    // Null-terminated list of further folders indexed over the data folder's packs (at most 16).
    const char* const* further_folders = nullptr;
    // Replaces the program file name in the window class name.
    const wchar_t* class_suffix = nullptr;
    // Nonzero: a second running copy hands over to the first and exits.
    std::uint8_t single_instance = 1;
    // Called with each pack archive's file name while the file index is built; false skips it.
    IndexFilter index_filter = nullptr;
    // The time source of the frame clock; empty means the system's monotonic clock. Tests hand in a
    // fake clock so that frames advance by the paced sleeps only.
    platform::Clock* clock = nullptr;
    // Called once every service exists and the first frame (the window filled with the frames'
    // background) is shown: work that the first picture needs can start there (the program has that
    // picture decoded on a worker thread). Nothing started there holds back the OpenGL context or the
    // first frame: on two busy cores a decoding begun before them made the context 40 to 60 ms later.
    void (*first_frame_shown)() = nullptr;
};
