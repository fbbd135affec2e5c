/*
 * Tells whether a point on screen falls on a visibly opaque pixel of a control's picture. The
 * constructor takes the control's rectangle, texture part and pixel mask once, and covers maps a
 * point through them, so an object made before the control moves or changes its picture answers
 * for the old state. The masks are shared between objects through a cache by file name.
 */
#include "game/tutorial/SeenPicture.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/DXColor.h"
#include "engine/ui/cControl.h"
#include "game/tutorial/BubblePlacement.h"

namespace
{

// At least half opaque: what the eye takes as the picture rather than its soft edge.
constexpr float kSeenAlpha = 0.5f;

// The seen pixels of a picture file, read once per file while the program runs (null when it cannot be
// read).
std::shared_ptr<const SeenPicture::Cells> seenCellsOf(const std::string& file)
{
    static std::map<std::string, std::shared_ptr<const SeenPicture::Cells>> read;
    if (const auto found = read.find(file); found != read.end())
        return found->second;
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    std::vector<DXColor> pixels;
    unsigned width = 0;
    unsigned height = 0;
    try
    {
        if (graphics)
            graphics->loadImagePixels(file, pixels, width, height);
    }
    catch (...)
    {
        // A picture that cannot be read counts as seen all over its rectangle.
        width = height = 0;
    }
    std::shared_ptr<const SeenPicture::Cells> cells;
    if (width > 0 && height > 0 && pixels.size() >= std::size_t(width) * height)
    {
        // Pixels come row by row, cells are kept by column first: in a picture 10 wide, x 3 and y
        // 2 is pixel 23.
        auto seen = std::make_shared<SeenPicture::Cells>(width, std::vector<bool>(height, false));
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                (*seen)[x][y] = pixels[std::size_t(y) * width + x].a >= kSeenAlpha;
        cells = std::move(seen);
    }
    // Null is stored too, so a file that gave no pixels is not tried again.
    read[file] = cells;
    return cells;
}

} // namespace

SeenPicture::SeenPicture(const Engine::cControl& control)
    : m_place(BubblePlacement::drawnRect(control)), m_texture_rect(control.shownTextureRect())
{
    const Engine::cTexture* picture = control.getPicture();
    if (picture && !picture->getFileName().empty())
        m_cells = seenCellsOf(picture->getFileName());
}

bool SeenPicture::covers(const Vector2& point) const
{
    if (!m_place.contains(point))
        return false;
    if (!m_cells)
        return true;
    const float across = (point.x - m_place.left) / m_place.width();
    const float down = (point.y - m_place.top) / m_place.height();
    // Only part of the texture may be shown: with left 0.5 and right 1, a point a quarter across
    // gives u 0.625, which is column 40 of 64.
    const float u = m_texture_rect.left + across * (m_texture_rect.right - m_texture_rect.left);
    const float v = m_texture_rect.top + down * (m_texture_rect.bottom - m_texture_rect.top);
    const auto columns = static_cast<float>(m_cells->size());
    const auto rows = static_cast<float>(m_cells->front().size());
    const float x = std::floor(u * columns);
    const float y = std::floor(v * rows);
    // The negated form also turns away a NaN, such as 0 / 0 from a place without width, before the
    // casts to an index.
    if (!(x >= 0.0f && y >= 0.0f && x < columns && y < rows))
        return false;
    return (*m_cells)[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

// Tests the point and the four points straight left, right, above and below it; the diagonals are
// not looked at.
bool SeenPicture::coversAround(const Vector2& point, float distance) const
{
    for (const Vector2& offset : {Vector2(0.0f, 0.0f), Vector2(-distance, 0.0f), Vector2(distance, 0.0f),
                                  Vector2(0.0f, -distance), Vector2(0.0f, distance)})
        if (!covers(point + offset))
            return false;
    return true;
}
