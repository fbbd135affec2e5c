/*
 * Reads the picture manifest into recipes, one line at a time, and gives up at the first bad line
 * with its number and the reason. Each line is trimmed, split into six required words and an
 * optional label, and then every field goes through its own strict parser before the recipe is
 * appended. After a failure the list holds the recipes of the lines before the bad one.
 */
#include "tools/picture_maker/PictureManifest.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace picture_maker
{

namespace
{

// The limit of four digits keeps atoi far from overflow, and the digit test rules out signs and
// fractions. "0064" gives 64, while "0" and "5000" fail the range test after out has been written.
bool parseSide(const std::string& field, int& out)
{
    if (field.empty() || field.size() > 4 || field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::atoi(field.c_str());
    return out >= 1 && out <= 4096;
}

// Names match exactly, case included; out stays untouched when none does.
bool parseShape(const std::string& field, Shape& out)
{
    static const struct
    {
        const char* name;
        Shape shape;
    } kShapes[] = {{"rect", Shape::Rect},
                   {"round", Shape::Round},
                   {"ellipse", Shape::Ellipse},
                   {"diamond", Shape::Diamond},
                   {"frame", Shape::Frame}};
    for (const auto& known : kShapes)
        if (field == known.name)
        {
            out = known.shape;
            return true;
        }
    return false;
}

// A relative path of plain parts that ends in ".png" or ".jpg".
bool safePath(const std::string& path)
{
    // Five characters are the least that hold a name and an extension, and they keep the offset
    // size - 4 valid for compare.
    if (path.size() < 5 || path[0] == '/')
        return false;
    if (path.compare(path.size() - 4, 4, ".png") != 0 && !isJpegPath(path))
        return false;
    // Windows reads "\" as a separator and ":" as the end of a drive name, so neither would be
    // caught by the split at "/" below.
    if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    return path.back() != '/';
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// Both forms end as 0xRRGGBBAA: "#FF8000" is shifted up a byte and made opaque, giving 0xFF8000FF,
// while nine characters already carry their alpha. Eight hex digits at most always fit 32 bits.
// "none" is 0, whose alpha of 0 means clear.
bool parseColour(const std::string& field, std::uint32_t& out)
{
    if (field == "none")
    {
        out = 0;
        return true;
    }
    if ((field.size() != 7 && field.size() != 9) || field[0] != '#' ||
        field.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    const std::uint32_t value = static_cast<std::uint32_t>(std::strtoul(field.c_str() + 1, nullptr, 16));
    out = field.size() == 7 ? (value << 8) | 0xFF : value;
    return true;
}

bool parseManifest(const std::string& text, std::vector<PictureRecipe>& out, std::string& error)
{
    std::stringstream lines(text);
    std::string line;
    std::set<std::string> paths;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const std::string content = trimmed(line);
        // Only the first character of the line marks a comment, so the "#" of a colour field does
        // no harm.
        if (content.empty() || content[0] == '#')
            continue;
        const auto fail = [&](const std::string& reason)
        {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        };
        std::stringstream fields(content);
        PictureRecipe recipe;
        recipe.line = number;
        std::string width, height, shape, fill, outline;
        if (!(fields >> recipe.path >> width >> height >> shape >> fill >> outline))
            return fail("expected: path width height shape fill outline [label]");
        // The label is the rest of the line, inner spaces included; the blank after the outline
        // field is trimmed off. With nothing left to read it stays empty, which is allowed.
        std::getline(fields, recipe.label);
        recipe.label = trimmed(recipe.label);
        if (!safePath(recipe.path))
            return fail("the path \"" + recipe.path +
                        "\" must be relative, without \".\" or \"..\", ending in .png or .jpg");
        if (!paths.insert(recipe.path).second)
            return fail("the path \"" + recipe.path + "\" is listed twice");
        if (!parseSide(width, recipe.width) || !parseSide(height, recipe.height))
            return fail("width and height must be whole numbers from 1 to 4096");
        if (!parseShape(shape, recipe.shape))
            return fail("unknown shape \"" + shape + "\" (rect, round, ellipse, diamond, frame)");
        if (!parseColour(fill, recipe.fill) || !parseColour(outline, recipe.outline))
            return fail("colours are #RRGGBB, #RRGGBBAA or none");
        // These are the characters TinyFont has glyphs for. A tab inside the label is refused
        // here, since trimming removes it only at the ends.
        for (const char c : recipe.label)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                return fail("the label must be printable ASCII");
        out.push_back(recipe);
    }
    return true;
}

// The case counts, so ".JPG" is no JPEG path. safePath calls this too, which keeps the accepted
// names and the choice of format in step.
bool isJpegPath(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
}

} // namespace picture_maker
