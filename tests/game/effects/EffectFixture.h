#pragma once

// Particle effects on the recording device and the fake clock, with the game's random generator seeded:
// tests write small effect files, build effects from them and run logic frames of a chosen length.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/cViewRegistry.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/LooseEffects.h"
#include "tests/engine/ui/ControlFixture.h"

namespace effecttest
{

class EffectTest : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        seedGameRandom(1);
        // Frames as long as a test asks for: the clock does not cut them.
        timer->setMinFps(1.0f);
        addPicture("effects/dot.png");
        root = adopt(new Engine::cView(nullptr));
        root->show();
        root->enable();
    }
    // The sparks, glows and bursts that belong to no view go before the pictures they hold.
    void TearDown() override
    {
        deleteLooseEffects();
        ControlTest::TearDown();
    }

    // n frames of ms milliseconds each.
    void frames(int n, std::uint32_t ms)
    {
        for (int i = 0; i < n; ++i)
            frame(ms);
    }

    // Writes an effect file whose root carries the attributes (and the children) given.
    std::string effectFile(const std::string& name, const std::string& attributes, const std::string& children = "")
    {
        const std::string path = "effects/" + name + ".xml";
        files.addShipped(path, "<Effect Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" size=\"4,4\" " +
                                   attributes + ">" + children + "</Effect>");
        return path;
    }

    static std::size_t liveViews() { return Engine::cViewRegistry::get().viewCount(); }

    Engine::cView* root = nullptr;
};

} // namespace effecttest
