#pragma once

#include <string>
#include <utility>
#include <vector>

namespace font_baker
{

// One bitmap font of the manifest.
struct FontRecipe
{
    int line = 0;          // in the manifest, for messages
    std::string name;      // output path without extension, relative, "/" separators
    std::string face_file; // the TrueType file, relative to the face folder
    unsigned pixels = 0;   // em size in pixels
    // Inclusive character ranges, each within 1 ... 0xFFFF, in manifest order.
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

// The font manifest, a text file: one font per line,
//
//   name face-file pixels range [range ...]
//
// name: relative, "/" separators, no "." or ".." parts, no extension (the baker adds ".fnt" and ".png");
// face-file: a plain file name in the face folder; pixels: 6 to 128; range: "first-last" or one
// character, decimal or 0x hexadecimal, within 1 ... 0xFFFF, first not above last. Blank lines and lines
// beginning with "#" are skipped. A name may appear once.
//
// False with "line N: reason" in error at the first bad line.
bool parseManifest(const std::string& text, std::vector<FontRecipe>& out, std::string& error);

} // namespace font_baker
