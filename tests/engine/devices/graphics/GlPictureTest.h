#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cResourceManager.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"

namespace test
{

// A test that draws pictures with the OpenGL renderer on the test window: the renderer, and a resource
// manager that loads pictures as textures from the fake file manager.
class GlPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.window = &glTestWindow();
        graphics = std::make_unique<Engine::cGraphics>(params);
        ASSERT_STREQ(graphics->getDevice().name(), "opengl");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
    }
    void TearDown() override
    {
        resources.reset();
        graphics.reset();
    }

    FakeConstants constants;
    FakeSettings settings;
    FakeFileManager files;
    sEngineStartParams params;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cResourceManager> resources;
};

} // namespace test
