#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::text
{

// A line of text drawn as coverage (0 clear ... 255 full), rows from the top, no padding between rows.
struct LineImage
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> coverage;
};

// The family every text falls back to when the one asked for is not installed.
inline constexpr const char* kFallbackFamily = "DejaVu Sans Mono";

// The file of the installed font of the family (bold or regular) through fontconfig. When no installed
// family has that name, the file of kFallbackFamily; when fontconfig knows none of them either, the
// DejaVu Sans Mono file of the usual Debian folder. Empty when there is no such file.
std::string findFaceFile(const std::string& family, bool bold);

// The file of an installed font (bold or regular) that has a glyph for the character, through
// fontconfig; empty when no installed font has one.
std::string findFaceFileFor(char32_t code, bool bold);

// How far the pen moves after the character in a line of renderLine, in whole pixels. False when no
// installed font has the character (error stays empty), or with the reason in error when no font opens.
bool glyphAdvance(char32_t code, const std::string& family, bool bold, unsigned pixel_size, int& advance,
                  std::string& error);

// Draws the UTF-8 text in one line with the family's font at the em size in pixels. The image covers
// the whole line: from the top of the line (the font's ascender) to its bottom (descender), and from the
// pen's start to its end, widened wherever a glyph reaches beyond them, so no drawn pixel is cut. An
// empty text gives an empty image. A character the family's font lacks is drawn with an installed font
// that has it (findFaceFileFor), and only when none has it as the missing-glyph box. False with the
// reason in error when no font can be opened or a glyph cannot be drawn; invalid UTF-8 bytes are drawn
// as U+FFFD.
bool renderLine(const std::string& utf8, const std::string& family, bool bold, unsigned pixel_size,
                LineImage& out, std::string& error);

} // namespace platform::text
