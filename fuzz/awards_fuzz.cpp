// Fuzz target of the awards: the input, cut at its first two bytes 0x01, is the awards file, the
// congratulation panel's file and the tip's file. The manager, the screen (with its 26 buttons and
// tips) and one presentation run over them on a fake clock, the panel's OK pressed as soon as it shows.
// Nothing may crash or hang; a presentation that never ends within its frames aborts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwardPanel.h"
#include "game/awards/cAwards.h"
#include "platform/FakeClock.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    files.addShipped("Awards/Awards.xml", fuzz::partOfThree(text, 0));
    files.addShipped("Awards/AwardPanel.xml", fuzz::partOfThree(text, 1));
    files.addShipped("Awards/AwardTip.xml", fuzz::partOfThree(text, 2));
    Engine::cResourceManager resources;
    platform::FakeClock clock;
    Engine::cTimer timer(clock);
    Engine::cLogic logic;

    sGameState& state = *sGameState::instance();
    state.reset(true);
    // Every flag award is met: whichever the file switches on is presented.
    for (sAwardStat& stat : state.m_award_stats)
        stat.progress = 1;

    auto* manager = new cAwardManager;
    bool presented = false;
    for (int frame = 0; frame < 20000; ++frame)
    {
        clock.advance(50);
        timer.setFrameDue(true);
        logic.frame();
        presented = presented || manager->getFlyingAward();
        cAwards* screen = cAwards::getInstance();
        if (screen && screen->getPanel() && screen->getPanel()->getOkButton()->getClickCallback())
            screen->getPanel()->getOkButton()->getClickCallback()(screen->getPanel()->getOkButton());
        if (presented && !manager->getFlyingAward())
            break;
    }
    if (presented && manager->getFlyingAward())
        std::abort();
    delete manager;
    delete cAwards::getInstance();
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
