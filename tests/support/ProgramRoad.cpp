#include "tests/support/ProgramRoad.h"

#include "engine/devices/cInput.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iTime.h"
#include "platform/Paths.h"
#include "platform/ScriptedWindow.h"

namespace test
{

namespace fs = std::filesystem;

ProgramRoad::ProgramRoad()
{
    fs::create_directories(dataFolder());
    // The engine finds its data folder relative to the program's folder.
    const fs::path program_folder = fs::path(platform::programFilePath()).parent_path();
    m_data_folder = fs::relative(dataFolder(), program_folder).string();
}

ProgramRoad::~ProgramRoad() = default;

void ProgramRoad::copyData(const std::string& name)
{
    const fs::path from = fs::path(FARM_DATA_DIR) / name;
    const fs::path to = dataFolder() / name;
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ProgramRoad::copyEngineData()
{
    copyData("sys/constants.xml");
    copyData("sys/settings.xml");
    copyData("sys/strings.xml");
}

sEngineStartParams& ProgramRoad::params(platform::ScriptedWindow* window)
{
    m_params = sEngineStartParams();
    m_window = window ? window : new platform::ScriptedWindow;
    m_params.window = m_window;
    m_params.data_folder = m_data_folder.c_str();
    m_params.single_instance = 0;
    m_params.clock = &m_clock;
    return m_params;
}

void ProgramRoad::frame()
{
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->frame();
}

void ProgramRoad::runSeconds(float seconds)
{
    const Engine::iTime* clock = Engine::iTime::getInstance();
    if (!clock)
        return;
    const float end = clock->getTime() + seconds;
    for (int frames = 0; frames < 1000000 && clock->getTime() < end; ++frames)
        frame();
}

namespace
{

platform::input::InputDevices* keyboard()
{
    auto* input = dynamic_cast<Engine::cInput*>(Engine::iInput::getInstance());
    return input ? &input->source().devices() : nullptr;
}

} // namespace

void ProgramRoad::pressKey(int code)
{
    if (platform::input::InputDevices* devices = keyboard())
    {
        devices->keyEvent(code, true, 0);
        devices->keyEvent(code, false, 0);
    }
}

void ProgramRoad::holdKey(int code)
{
    if (platform::input::InputDevices* devices = keyboard())
        devices->keyEvent(code, true, 0);
}

} // namespace test
