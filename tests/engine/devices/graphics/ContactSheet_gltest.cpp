// The contact sheet: the shipped pictures listed in tests/fixtures/contact_sheet.txt, loaded from the data
// folder the build made and drawn side by side on the 800 x 600 screen by the OpenGL renderer, compared
// with the reference tests/fixtures/contact_sheet.png. A picture that fails to draw, goes blank or changes
// shows as a difference in its cell. When art changes on purpose, scripts/update-reference-pictures makes
// the reference again (it runs this test with FARM_UPDATE_REFERENCES=1, which writes the reference instead
// of comparing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "tests/engine/devices/graphics/GlPictureTest.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// How far a channel may stray from the reference: the software renderer is exact, this allows for a
// slightly different font rasteriser or libpng on another machine.
constexpr int kTolerance = 12;
constexpr float kMaxEnlargement = 2.0f;

// One picture of the sheet and the box it is drawn into.
struct Cell
{
    std::string path;
    int left = 0, top = 0, right = 0, bottom = 0; // the cell
    float x = 0, y = 0, width = 0, height = 0;    // the picture in it
    Engine::cTexture* texture = nullptr;
};

std::vector<std::string> listedPictures()
{
    std::vector<std::string> paths;
    std::istringstream lines(test::readFile(fs::path(FARM_TEST_FIXTURES) / "contact_sheet.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            paths.push_back(line);
    return paths;
}

// Cells in rows of equal boxes, about as wide as high, filling the screen; each picture as large as its
// cell allows (at most twice its size) with a margin, centred.
std::vector<Cell> layOut(const std::vector<std::string>& paths)
{
    const int count = int(paths.size());
    const int columns = std::max(1, int(std::ceil(std::sqrt(count * float(kScreenWidth) / kScreenHeight))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i)
    {
        Cell cell;
        cell.path = paths[std::size_t(i)];
        cell.left = i % columns * kScreenWidth / columns;
        cell.right = (i % columns + 1) * kScreenWidth / columns;
        cell.top = i / columns * kScreenHeight / rows;
        cell.bottom = (i / columns + 1) * kScreenHeight / rows;
        cells.push_back(cell);
    }
    return cells;
}

void fitInto(Cell& cell, unsigned image_width, unsigned image_height)
{
    constexpr float kMargin = 4;
    const float room_width = float(cell.right - cell.left) - 2 * kMargin;
    const float room_height = float(cell.bottom - cell.top) - 2 * kMargin;
    const float scale =
        std::min({room_width / float(image_width), room_height / float(image_height), kMaxEnlargement});
    cell.width = std::round(float(image_width) * scale);
    cell.height = std::round(float(image_height) * scale);
    cell.x = std::round(float(cell.left) + (float(cell.right - cell.left) - cell.width) / 2);
    cell.y = std::round(float(cell.top) + (float(cell.bottom - cell.top) - cell.height) / 2);
}

class ContactSheet : public test::GlPictureTest
{
protected:
    void SetUp() override
    {
        test::GlPictureTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());

        const std::vector<std::string> paths = listedPictures();
        ASSERT_FALSE(paths.empty()) << "tests/fixtures/contact_sheet.txt lists no picture";
        cells = layOut(paths);
        for (Cell& cell : cells)
        {
            platform::images::Image image;
            cell.texture = test::loadShippedPicture(files, *resources, cell.path, image);
            ASSERT_NE(cell.texture, nullptr) << cell.path;
            fitInto(cell, image.width, image.height);
        }
    }
    std::vector<std::uint8_t> drawSheet()
    {
        graphics->beginFrame();
        for (const Cell& cell : cells)
            graphics->drawQuad(test::rectQuad(cell.x, cell.y, cell.width, cell.height), cell.texture, 0, 0);
        graphics->endFrame();
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(graphics->getDevice().readPixels(0, 0, kScreenWidth, kScreenHeight, rgba));
        return rgba;
    }

    // The picture whose cell holds the pixel.
    std::string pictureAt(int x, int y) const
    {
        for (const Cell& cell : cells)
            if (x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom)
                return cell.path;
        return "no picture";
    }

    std::vector<Cell> cells;
};

TEST_F(ContactSheet, EveryListedPictureLooksAsItsReference)
{
    std::vector<std::uint8_t> seen = drawSheet();
    ASSERT_EQ(seen.size(), std::size_t(kScreenWidth) * kScreenHeight * 4);
    for (std::size_t at = 3; at < seen.size(); at += 4)
        seen[at] = 255; // what the screen shows is opaque
    const fs::path reference_path = fs::path(FARM_TEST_FIXTURES) / "contact_sheet.png";
    if (test::updatingReferencePictures())
    {
        test::writePng(reference_path, {unsigned(kScreenWidth), unsigned(kScreenHeight), seen});
        GTEST_SKIP() << "wrote the reference " << reference_path;
    }

    const platform::images::Image reference =
        test::decodePicture(test::readFile(reference_path),
                            reference_path.string() + " (made by scripts/update-reference-pictures)");
    ASSERT_EQ(reference.width, unsigned(kScreenWidth));
    ASSERT_EQ(reference.height, unsigned(kScreenHeight));

    int wrong = 0;
    std::vector<std::string> changed;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
        {
            const std::size_t at = (std::size_t(y) * kScreenWidth + std::size_t(x)) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(int(seen[at + c]) - int(reference.rgba[at + c])) > kTolerance;
            if (!differs)
                continue;
            ++wrong;
            const std::string picture = pictureAt(x, y);
            if (std::find(changed.begin(), changed.end(), picture) == changed.end())
                changed.push_back(picture);
        }
    if (wrong > 0)
        test::writePng(fs::path(FARM_BINARY_DIR) / "contact_sheet.seen.png",
                       {unsigned(kScreenWidth), unsigned(kScreenHeight), seen});
    std::ostringstream pictures;
    for (const std::string& picture : changed)
        pictures << " " << picture;
    EXPECT_EQ(wrong, 0)
        << "pixels differ from the reference in the cells of:" << pictures.str() << "\nWhat was drawn is in "
        << FARM_BINARY_DIR
        << "/contact_sheet.seen.png; if the art changed on purpose, run scripts/update-reference-pictures.";
}

} // namespace
