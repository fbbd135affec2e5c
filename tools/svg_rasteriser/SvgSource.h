#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace svg_rasteriser
{

// The largest width or height a picture may state, in pixels.
inline constexpr int kMaxSide = 2048;
// The largest SVG file the rasteriser reads: a hand-drawn picture is a few kilobytes.
inline constexpr std::size_t kMaxSourceBytes = 4 * 1024 * 1024;

// A picture's SVG source, checked and ready to be drawn.
struct SvgSource
{
    int width = 0; // pixels, as the root element states
    int height = 0;
    // The document as the renderer takes it: every piece placed with <use> copied in as a nested <svg>
    // of the use's box, and every other reference to another file rewritten relative to the art folder,
    // the renderer's base.
    std::string text;
    // Every other file the picture draws from, directly or through a shared file: what it is built from.
    std::vector<std::filesystem::path> used_files;
};

// Reads and checks the SVG file `source`, which lies inside the art folder `art_root`:
// - well-formed XML without a DOCTYPE, whose root element is <svg> stating width and height as whole
//   pixels from 1 to kMaxSide ("360" or "360px");
// - every reference ("#id", "file.svg#id" in href, url(#id) in other attributes) names an element that
//   exists; a file reference is a relative path of letters, digits, "_", "-", "." and "/" that stays
//   inside the art folder, and only href may name another file (a <use> names an element of it); a
//   shared file may name only files in its own folder or below it; no xml:base moves where they point;
// - a piece (an <svg> element with an id, drawn in percentages of its box) is placed by a <use> that
//   gives width and height, and refers to nothing outside itself.
// False with "file:line: reason" in error otherwise.
bool readSvgSource(const std::filesystem::path& art_root, const std::filesystem::path& source, SvgSource& out,
                   std::string& error);

} // namespace svg_rasteriser
