/*
 * Draws one line of text into a device texture and measures single characters with the same face.
 * The constructor, setText, reload and restoreDeviceObjects end in render, which first goes back
 * to the empty 1 x 1 size and adopts a new texture after the steps that can fail have succeeded. A
 * failure to draw the line or to make the texture is logged rather than thrown. The measuring
 * method is static and needs no object or texture.
 */
#include "engine/devices/graphics/cFontRenderTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/iGraphResourceCreator.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"
#include "platform/text/FontFace.h"
#include "platform/text/LineRenderer.h"

namespace Engine
{

cFontRenderTarget::cFontRenderTarget(const std::wstring& text) : m_text(text)
{
    render();
}

void cFontRenderTarget::reload()
{
    render();
}

void cFontRenderTarget::setText(const std::wstring& text)
{
    m_text = text;
    render();
}

void cFontRenderTarget::restoreDeviceObjects()
{
    render();
}

void cFontRenderTarget::render()
{
    // Done before anything can fail, so the early returns below leave the empty texture rather
    // than the picture of an earlier text.
    setEmptySize(1, 1);
    if (m_text.empty())
        return;
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator)
        return;

    platform::text::LineImage line;
    std::string error;
    if (!platform::text::renderLine(wideToUtf8(m_text), kFaceName, true, kPixelHeight, line, error))
    {
        logErrorLine("The text \"" + wideToUtf8(m_text) + "\" cannot be drawn with a system font: " + error);
        return;
    }
    // A line without pixels keeps the 1 x 1 size; a texture of zero width or height is not asked
    // for.
    if (line.width == 0 || line.height == 0)
        return;

    // White text, its coverage as alpha (and as colour, so that it also reads right without blending).
    std::vector<std::uint8_t> rgba(std::size_t(line.width) * line.height * 4);
    for (std::size_t i = 0; i < line.coverage.size(); ++i)
    {
        const std::uint8_t value = line.coverage[i];
        // A coverage of 128 becomes the pixel 128, 128, 128, 128.
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = rgba[4 * i + 3] = value;
    }
    platform::gpu::TextureId texture = 0;
    try
    {
        // Null bytes ask for a texture of the given size without decoding an image; the pixels are
        // written by updateTexture below.
        creator->createTexture(nullptr, 0, texture, ePool::Managed, nullptr, line.width, line.height);
    }
    catch (const cString& failure)
    {
        logErrorLine("The texture of the text \"" + wideToUtf8(m_text) +
                     "\" cannot be made: " + failure.narrow());
        return;
    }
    adopt(*creator, texture, line.width, line.height);
    creator->getDevice().updateTexture(texture, 0, 0, int(line.width), int(line.height), rgba.data(),
                                       int(line.width) * 4);
}

bool cFontRenderTarget::characterAdvance(wchar_t character, float& advance)
{
    // Measured with the faces renderLine draws with, a stand-in face for other scripts included.
    int pixels = 0;
    std::string error;
    if (!platform::text::glyphAdvance(static_cast<char32_t>(character), kFaceName, true, kPixelHeight, pixels,
                                      error))
    {
        // Shared by all calls: typed text asks for many characters, and one log line for the run
        // is enough. An empty error is not logged.
        static bool reported = false;
        if (!error.empty() && !reported)
        {
            reported = true;
            logErrorLine("No system font can be opened to measure typed text: " + error);
        }
        return false;
    }
    advance = static_cast<float>(pixels);
    return true;
}

} // namespace Engine
