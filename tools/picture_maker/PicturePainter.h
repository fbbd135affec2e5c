#pragma once

#include "platform/images/Image.h"
#include "tools/picture_maker/PictureManifest.h"

namespace picture_maker
{

// Paints a placeholder picture: the shape in its fill colour with an outline (about 1/24 of the shorter
// side, at least one pixel; three times that for a frame) on a clear background, and the label centred,
// as large as fits (at most 80% of the width and 30% of the height, at least one pixel per font pixel), in
// black or white, whichever stands out from the fill (the outline colour over a clear fill).
platform::images::Image paintPicture(const PictureRecipe& recipe);

} // namespace picture_maker
