#pragma once

#include <filesystem>
#include <string>

#include "platform/images/Image.h"
#include "tools/svg_rasteriser/SvgSource.h"

namespace svg_rasteriser
{

// Draws the checked source with librsvg at the size it states, on a clear background, into straight
// (not premultiplied) RGBA. Files it names are looked up from the art folder. Text is set with the fonts
// fontconfig finds. False with the reason in error when librsvg refuses the document.
bool renderSvg(const SvgSource& source, const std::filesystem::path& art_root, platform::images::Image& out,
               std::string& error);

} // namespace svg_rasteriser
