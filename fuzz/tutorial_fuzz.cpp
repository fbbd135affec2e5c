// Fuzz target of the tutorial: the input, cut at its first two bytes 0x01, is the steps file, the hint
// bubble's layout and the scenario bubble's layout. The manager is built over them with the tutorial
// on, then every step is shown in turn (as information, then with its arrow) and run for a few frames
// on a fake clock, and a scenario bubble opens and is continued. Nothing may crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "platform/FakeClock.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeFileManager.h"

namespace
{

void runFrames(platform::FakeClock& clock, Engine::cTimer& timer, Engine::cLogic& logic, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        clock.advance(50);
        timer.setFrameDue(true);
        logic.frame();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    files.addShipped("Tutorial/Tutorial.xml", fuzz::partOfThree(text, 0));
    files.addShipped("Tutorial/CommonTooltip.xml", fuzz::partOfThree(text, 1));
    files.addShipped("Tutorial/ComicsTooltip.xml", fuzz::partOfThree(text, 2));
    Engine::cResourceManager resources;
    platform::FakeClock clock;
    Engine::cTimer timer(clock);
    Engine::cLogic logic;
    sGameState::instance()->reset(true);

    auto* tutorial = new cTutorialManager;
    for (int step = 0; step < cTutorialManager::kStepCount; ++step)
    {
        tutorial->showInfoStep(step, nullptr, Vector2(), false);
        runFrames(clock, timer, logic, 3);
        tutorial->finishStep(false);
        tutorial->showActionStep(step, nullptr, Vector2(float(step * 13 % 800), float(step * 7 % 600)), false);
        runFrames(clock, timer, logic, 3);
        tutorial->finishStep(false);
    }
    tutorial->showScenarioTooltip(L"Hello", 1, Vector2(10, 0), Vector2(300, 200));
    runFrames(clock, timer, logic, 3);
    Engine::cTextAnimButton* button = tutorial->getComicsTooltip().getContinueButton();
    if (button->getClickCallback())
        button->getClickCallback()(button);
    delete tutorial;
    Engine::cView::deleteQueued();
    sGameState::instance()->reset(true);
    return 0;
}
