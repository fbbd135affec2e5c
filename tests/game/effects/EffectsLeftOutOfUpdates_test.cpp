#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/cState.h"
#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cDestroyEffect.h"
#include "game/effects/cDieEffect.h"
#include "game/effects/cExpEffect.h"
#include "game/effects/cFlyProductIcon.h"
#include "game/effects/cFlyText.h"
#include "game/effects/cMowProductEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/effects/cSowEffect.h"
#include "game/play/cGame.h"
#include "tests/game/effects/EffectFixture.h"

// A self-ending effect counts its time down in the engine's update pass (the wither animation in the
// absolute pass). An effect file that leaves it hidden or disabled, or is missing, keeps it out of that
// pass: the effect must still go, or every change of money or new offer would leave a view (and its
// particles) under its parent for ever.

namespace
{

using effecttest::EffectTest;

// Which flags of its file keep an effect from counting its time down.
enum class Pass
{
    Update,               // its own visible and enabled flags
    UpdateShownByItself,  // only its enabled flag: it shows itself
    Absolute,             // its absolute-enabled flag
    UpdateEnabledByMaker, // only its visible flag: its maker enables it
};

struct sSelfEndingEffect
{
    const char* name;
    Pass pass;
    const char* file;
    // The keys of a file under which the effect would run and end within a second.
    const char* keys;
    const char* children;
    std::function<Engine::cView*(Engine::cView*)> make;
};

const char* const kFlyTextFile = "Effects/FlyTextIncome.xml";

const sSelfEndingEffect kSelfEndingEffects[] = {
    {"FlyText", Pass::Update, kFlyTextFile, "Speed=\"100\"",
     "<PositionPoints><P position=\"0,0\"/><P position=\"50,0\"/></PositionPoints>"
     "<AlphaPoints><K alpha=\"1\" distance=\"0\"/><K alpha=\"0\" distance=\"1\"/></AlphaPoints>",
     [](Engine::cView* parent) -> Engine::cView*
     {
         auto* text = new cFlyText(parent, kFlyTextFile);
         text->setText(L"125");
         return text;
     }},
    {"ChangeLevel", Pass::Update, cChangeLevelEffect::kFile, "anim_length=\"0.5\"", "",
     [](Engine::cView* parent) -> Engine::cView* { return new cChangeLevelEffect(parent); }},
    {"Destroy", Pass::Update, cDestroyEffect::kFile, "anim_length=\"0.5\"", "",
     [](Engine::cView* parent) -> Engine::cView* { return new cDestroyEffect(parent, Vector2(5.0f, 6.0f)); }},
    {"Sow", Pass::Update, cSowEffect::kFile, "anim_length=\"0.5\"", "",
     [](Engine::cView* parent) -> Engine::cView* { return new cSowEffect(parent, Vector2(5.0f, 6.0f)); }},
    {"ProductIcon", Pass::Update, cFlyProductIcon::kFile, "speed=\"100\" end_pos=\"50,0\"", "",
     [](Engine::cView* parent) -> Engine::cView*
     { return new cFlyProductIcon(parent, Engine::cState(), Vector2()); }},
    {"Experience", Pass::UpdateShownByItself, cExpEffect::kFile,
     "fly_up_time=\"0.25\" fly_up_dir=\"0,-10\" speed=\"100\" end_pos=\"50,0\"", "",
     [](Engine::cView* parent) -> Engine::cView* { return new cExpEffect(parent, Vector2(), 5, 0); }},
    {"Die", Pass::Absolute, cDieEffect::kFile,
     "AbsoluteEnable=\"1\" PlayAnimation=\"1\" anim_loop=\"0\" anim_length=\"0.5\"", "",
     [](Engine::cView* parent) -> Engine::cView* { return new cDieEffect(parent); }},
    {"NewItemSparkles", Pass::Update, cNewControlEffect::kFile,
     "EmittersCount=\"2\" ParticlesCount=\"1\" Frequency=\"20\" LiveTime=\"0.2,0.2\" Speed=\"0,0\"", "",
     [](Engine::cView* parent) -> Engine::cView* {
         return new cNewControlEffect(parent, RectF(0.0f, 0.0f, 20.0f, 20.0f), 1.0f,
                                      cNewControlEffect::kFile);
     }},
    // As the game launches a goal's burst: a copy of a disabled prototype, enabled and launched.
    {"HarvestBurst", Pass::UpdateEnabledByMaker, cGame::kAfterMowEffectFile,
     "Amount=\"3\" EffectLifeTime=\"0.5\" WaitTimeLimits=\"0.1,0.1\" ExpandTimeLimits=\"0.2,0.2\"", "",
     [](Engine::cView* parent) -> Engine::cView*
     {
         auto* prototype = new cMowProductEffect(parent, cGame::kAfterMowEffectFile);
         prototype->disable();
         auto* burst = new cMowProductEffect(*prototype);
         burst->setParent(parent);
         burst->enable();
         burst->launch(Vector2(50.0f, 50.0f), 1.0f);
         delete prototype;
         return burst;
     }},
};

enum class Kept
{
    Running,
    Hidden,
    Disabled,
    HiddenAndDisabled,
    OutOfTheAbsolutePass,
    MissingFile,
};

struct sFlagCase
{
    const char* name;
    // Replaces the effect's run flags: the rest of its file stays one that would end. Null: no file.
    const char* visible_enable;
    Kept kept;
};

const sFlagCase kFlagCases[] = {
    {"Hidden", "Visible=\"0\" Enable=\"1\"", Kept::Hidden},
    {"Disabled", "Visible=\"1\" Enable=\"0\"", Kept::Disabled},
    {"WithoutFlags", "", Kept::HiddenAndDisabled},
    {"OutOfTheAbsolutePass", "Visible=\"1\" Enable=\"1\"", Kept::OutOfTheAbsolutePass},
    {"Running", "Visible=\"1\" Enable=\"1\"", Kept::Running},
    {"MissingFile", nullptr, Kept::MissingFile},
};

// Whether the flags keep the effect out of the pass where it counts its time down.
bool keepsOut(Pass pass, Kept kept)
{
    if (kept == Kept::MissingFile)
        return true;
    switch (pass)
    {
    case Pass::Update:
        return kept == Kept::Hidden || kept == Kept::Disabled || kept == Kept::HiddenAndDisabled;
    case Pass::UpdateShownByItself:
        return kept == Kept::Disabled || kept == Kept::HiddenAndDisabled;
    case Pass::Absolute:
        return kept == Kept::OutOfTheAbsolutePass;
    case Pass::UpdateEnabledByMaker:
        return kept == Kept::Hidden || kept == Kept::HiddenAndDisabled;
    }
    return false;
}

class SelfEndingEffects : public EffectTest,
                          public testing::WithParamInterface<std::tuple<sSelfEndingEffect, sFlagCase>>
{
};

TEST_P(SelfEndingEffects, GoEvenWhenTheirFileKeepsThemOutOfTheirPass)
{
    const auto& [effect, flags] = GetParam();
    // A fly text remembers for the whole run a file it could not read (so that each change of money
    // does not report it again): its file missing here would reach into later tests of that file.
    if (flags.kept == Kept::MissingFile && effect.file == kFlyTextFile)
        GTEST_SKIP();
    std::string keys = effect.keys;
    const std::string absolute = "AbsoluteEnable=\"1\"";
    if (flags.kept == Kept::OutOfTheAbsolutePass && keys.find(absolute) != std::string::npos)
        keys.erase(keys.find(absolute), absolute.size());
    if (flags.visible_enable)
        files.addShipped(effect.file, std::string("<E ") + flags.visible_enable +
                                          " Picture=\"effects/dot.png\" size=\"4,4\" " + keys + ">" +
                                          effect.children + "</E>");
    root->absoluteEnable();
    const std::size_t before = liveViews();
    Engine::cView* made = effect.make(root);
    frame(50);
    // Kept out, it goes at once; otherwise it lives out its time.
    EXPECT_EQ(Engine::cView::exists(made), !keepsOut(effect.pass, flags.kept)) << "after the first frame";
    // Far longer than the effect lives when it runs.
    frames(20, 250);
    EXPECT_FALSE(Engine::cView::exists(made));
    EXPECT_EQ(liveViews(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfEndingEffects,
    testing::Combine(testing::ValuesIn(kSelfEndingEffects), testing::ValuesIn(kFlagCases)),
    [](const auto& info)
    { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

} // namespace
