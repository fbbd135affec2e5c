#pragma once

// Looks, controls and pictures on the recording device: a renderer, a resource manager with the picture
// loader over in-memory files, the frame clock on a fake clock and the logic frame. Tests build views
// from small XML texts, run logic frames and read back the quads the device drew, in draw order.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cLog.h"
#include "engine/kernel/cLogManager.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResource.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/kernel/cXML.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "platform/FakeClock.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/platform/images/ImageFixtures.h"
#include "tests/support/ErrorLogCapture.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/PlainResource.h"
#include "tests/support/TempDir.h"

namespace uitest
{

using ErrorLogCapture = test::ErrorLogCapture;

// A resource of a kind the engine does not draw yet (meshes, animations): it only exists.
using StubResource = test::PlainResource;

// One quad as the device received it: the texture and the four corners (top left, top right,
// bottom left, bottom right), in draw order.
struct DrawnQuad
{
    platform::gpu::TextureId texture = 0;
    platform::gpu::SpriteVertex corner[4];
    platform::gpu::DrawState state;

    std::uint32_t alpha() const { return corner[0].color >> 24; }
    // The top-left corner in virtual units (the windowed device shifts vertices by half a pixel).
    float left() const { return corner[0].x + 0.5f; }
    float top() const { return corner[0].y + 0.5f; }
};

class ControlTest : public test::PictureTest
{
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
    }

    void TearDown() override
    {
        // Views first: they hold textures of the resource manager.
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (Engine::cView::exists(*it))
                delete *it;
        views.clear();
        Engine::cView::deleteQueued();
        logic.reset();
        timer.reset();
        atlases.reset();
        PictureTest::TearDown();
    }

    // A picture file of one colour.
    void addPicture(const std::string& name, unsigned width = 4, unsigned height = 4, std::uint8_t red = 255,
                    std::uint8_t green = 255, std::uint8_t blue = 255)
    {
        const test::images::Bytes png =
            test::images::pngOf(test::images::filled(width, height, red, green, blue));
        files.addShipped(name, std::string(png.begin(), png.end()));
    }

    // The texture cached under the name (no reference taken), or null.
    Engine::cTexture* cached(const std::string& name) const
    {
        return dynamic_cast<Engine::cTexture*>(resources->lookup(name));
    }
    platform::gpu::TextureId deviceTexture(const std::string& name) const
    {
        const Engine::cTexture* texture = cached(name);
        return texture ? texture->getDeviceTexture() : 0;
    }
    int refCount(const std::string& name) const
    {
        const Engine::iResource* resource = resources->lookup(name);
        return resource ? resource->getRefCount() : -1;
    }

    static std::unique_ptr<Engine::cXML> xml(const std::string& text)
    {
        return Engine::cXML::fromBytes(text, "test.xml");
    }

    // A view of type T made under parent and loaded from the XML element; top-level views are deleted
    // after the test.
    template <class T> T* make(const std::string& text, Engine::cView* parent = nullptr)
    {
        auto node = xml(text);
        auto* view = new T(parent);
        if (!parent)
            views.push_back(view);
        view->load(*node);
        return view;
    }
    // A top-level view made without loading (deleted after the test).
    template <class T> T* adopt(T* view)
    {
        views.push_back(view);
        return view;
    }

    // One logic frame after ms milliseconds, with a draw; answers the quads drawn.
    std::vector<DrawnQuad> frame(std::uint32_t ms = 50)
    {
        clock.advance(ms);
        timer->setFrameDue(true);
        device->clearLog();
        logic->frame();
        return drawnQuads();
    }

    // The quads of the device's log, in draw order.
    std::vector<DrawnQuad> drawnQuads() const
    {
        std::vector<DrawnQuad> quads;
        for (const auto& draw : device->draws())
            for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
            {
                DrawnQuad quad;
                quad.texture = draw.call.texture;
                quad.state = draw.call.state;
                for (int i = 0; i < 4; ++i)
                    quad.corner[i] = draw.vertices[first + i];
                quads.push_back(quad);
            }
        return quads;
    }

    // The textures of the drawn quads, in draw order.
    static std::vector<platform::gpu::TextureId> textures(const std::vector<DrawnQuad>& quads)
    {
        std::vector<platform::gpu::TextureId> ids;
        for (const DrawnQuad& quad : quads)
            ids.push_back(quad.texture);
        return ids;
    }

    platform::FakeClock clock;
    test::FakeFileManager files;
    std::unique_ptr<Engine::cAtlasTable> atlases;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
    std::vector<Engine::cView*> views;
};

} // namespace uitest
