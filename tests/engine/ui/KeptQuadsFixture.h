#pragma once

// Draws the same screen twice, from the quads the renderer kept and anew, and compares what the device
// received (Base: ControlTest or one derived from it).

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/cViewRegistry.h"
#include "tests/engine/ui/ControlFixture.h"

namespace uitest
{

template <class Base> class KeptQuadsOn : public Base
{
protected:
    void TearDown() override
    {
        Engine::cViewRegistry::get().setKeepingQuads(true);
        Base::TearDown();
    }

    // What one more draw pass gives, without a logic frame in between, keeping quads or drawing anew.
    std::vector<DrawnQuad> drawAgain(bool keeping)
    {
        Engine::cViewRegistry::get().setKeepingQuads(keeping);
        this->device->clearLog();
        this->logic->draw();
        Engine::cViewRegistry::get().setKeepingQuads(true);
        return this->drawnQuads();
    }

    static void expectSame(const std::vector<DrawnQuad>& kept, const std::vector<DrawnQuad>& anew)
    {
        ASSERT_EQ(kept.size(), anew.size());
        for (std::size_t q = 0; q < kept.size(); ++q)
        {
            EXPECT_EQ(kept[q].texture, anew[q].texture) << "quad " << q;
            EXPECT_TRUE(kept[q].state == anew[q].state) << "quad " << q;
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(kept[q].corner[c] == anew[q].corner[c]) << "quad " << q << " corner " << c;
        }
    }
};

} // namespace uitest
