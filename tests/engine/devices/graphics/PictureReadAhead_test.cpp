/*
 * Checks that a picture decoded ahead of its load gives the same pixels, or the same failure
 * message, as a load that decodes for itself. The tests put a file into the in-memory file
 * manager, hand its name to start() and then load it as a texture on the recording device. The
 * reference is either decodedNow() on the same bytes or an earlier load without read-ahead.
 * pending() tells how many started pictures no load has taken yet. That store is static and not
 * part of the fixture, so it is emptied at the end of a test.
 */
#include "engine/devices/graphics/cPictureReadAhead.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/platform/images/ImageFixtures.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using namespace test::images;
using Engine::cPictureReadAhead;
using Engine::cTexture;

// A texture loader on the recording device over in-memory files, with pictures decoded ahead of their
// load. Nothing decoded ahead outlives a test.
class PictureReadAhead : public test::PictureTest
{
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        files.addShipped("logo.jpg", text(logo_file));
    }
    void TearDown() override
    {
        cPictureReadAhead::clear();
        PictureTest::TearDown();
    }

    // The pixels the texture of the file shows once loaded (the load's message when it fails).
    std::string load(const std::string& name)
    {
        // Failures arrive as either of two thrown types. Both become a string with the same
        // "failed: " prefix, so a test can compare two failures or tell one from pixels.
        try
        {
            cTexture* texture = cTexture::get(*resources, name);
            const auto* stored = device->texture(texture->getDeviceTexture());
            // The pixels go into a string before decRef(), because the texture may be gone once
            // its reference is given up.
            std::string pixels = stored ? text(stored->rgba) : "(no device texture)";
            texture->decRef();
            return pixels;
        }
        catch (const Engine::cString& failure)
        {
            return "failed: " + failure.narrow();
        }
        catch (const char* failure)
        {
            return std::string("failed: ") + failure;
        }
    }

    // The pixels of the bytes decoded on the spot.
    static std::string decodedNow(const Bytes& bytes)
    {
        Engine::sDecodedImage image;
        std::string error;
        EXPECT_TRUE(Engine::decodePictureBytes(bytes.data(), bytes.size(), image, error)) << error;
        return text(image.rgba);
    }

    test::FakeFileManager files;
    // Must stay declared before logo_file, which is built from it: members are initialised in
    // declaration order.
    const Image logo = pattern(16, 8);
    const Bytes logo_file = jpegOf(logo);
};

TEST_F(PictureReadAhead, TheLoadTakesThePictureDecodedAheadWithTheSamePixels)
{
    // The name differs in case from the file and from the later load, so this also shows that case
    // does not keep a load from finding its picture.
    cPictureReadAhead::start("Logo.jpg");
    EXPECT_EQ(cPictureReadAhead::pending(), 1u);
    EXPECT_EQ(load("logo.jpg"), decodedNow(logo_file));
    EXPECT_EQ(cPictureReadAhead::pending(), 0u) << "the picture was taken by the load";
}

TEST_F(PictureReadAhead, AFileChangedSinceIsDecodedAsItIsNow)
{
    cPictureReadAhead::start("logo.jpg");
    const Bytes changed = jpegOf(filled(16, 8, 200, 40, 40, 255));
    files.addShipped("logo.jpg", text(changed));
    EXPECT_EQ(load("logo.jpg"), decodedNow(changed));
    EXPECT_EQ(cPictureReadAhead::pending(), 1u) << "the old bytes' picture is not taken";
    cPictureReadAhead::clear();
    EXPECT_EQ(cPictureReadAhead::pending(), 0u);
}

TEST_F(PictureReadAhead, ADamagedPictureFailsItsLoadWithTheSameMessage)
{
    Bytes damaged = jpegOf(logo);
    // A third of the file is too little to decode. The message of this first load, made with
    // nothing decoded ahead, is what the second load must repeat.
    damaged.resize(damaged.size() / 3);
    files.addShipped("logo.jpg", text(damaged));
    const std::string without = load("logo.jpg");
    EXPECT_EQ(without.rfind("failed: ", 0), 0u) << without;
    // A fresh resource manager, so that nothing of the first load is kept.
    resources.reset();
    resources = std::make_unique<Engine::cResourceManager>();
    Engine::installPictureSupport(graphics.get(), resources.get());

    cPictureReadAhead::start("logo.jpg");
    EXPECT_EQ(load("logo.jpg"), without);
    // A picture that failed to decode counts as taken too.
    EXPECT_EQ(cPictureReadAhead::pending(), 0u);
}

TEST_F(PictureReadAhead, AMissingFileStartsNothingAndItsLoadReportsIt)
{
    cPictureReadAhead::start("Logo/Logo2.jpg");
    EXPECT_EQ(cPictureReadAhead::pending(), 0u);
    const std::string message = load("logo/logo2.jpg");
    EXPECT_EQ(message.rfind("failed: ", 0), 0u) << message;
    // The first letter is left out of the search, so the message may spell the name in either
    // case.
    EXPECT_NE(message.find("ogo2.jpg"), std::string::npos) << message;
}

TEST_F(PictureReadAhead, PicturesNotTakenAreDroppedAndTheLoadDecodesItself)
{
    cPictureReadAhead::start("logo.jpg");
    // A second start of the same file is not merged with the first: two are pending.
    cPictureReadAhead::start("logo.jpg");
    EXPECT_EQ(cPictureReadAhead::pending(), 2u);
    cPictureReadAhead::clear();
    EXPECT_EQ(cPictureReadAhead::pending(), 0u);
    EXPECT_EQ(load("logo.jpg"), decodedNow(logo_file));
}

} // namespace
