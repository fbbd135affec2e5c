/*
 * Parses the text list of fonts to bake, one font per line: name, face file, pixel size, then one
 * or more character ranges. parseManifest splits the lines and hands the fields to the small
 * validators above it. The first bad line ends the parse with its number in the error and an empty
 * result.
 */
#include "tools/font_baker/FontManifest.h"

#include <set>
#include <sstream>

namespace font_baker
{
namespace
{

bool parseNumber(const std::string& text, unsigned long& out)
{
    if (text.empty())
        return false;
    try
    {
        std::size_t used = 0;
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. Comparing used with the
        // length refuses trailing text such as "12a"; stoul throws when there are no digits or the
        // value is too large.
        out = std::stoul(text, &used, 0);
        return used == text.size();
    }
    catch (...)
    {
        return false;
    }
}

bool parseRange(const std::string& field, std::pair<char32_t, char32_t>& out)
{
    // The search starts at 1, so a leading minus is not a separator. "0x20-0x7E" splits at 4 into
    // 32 and 126, and a single number is a range of one.
    const std::size_t dash = field.find('-', 1);
    unsigned long first = 0, last = 0;
    if (dash == std::string::npos)
    {
        if (!parseNumber(field, first))
            return false;
        last = first;
    }
    else if (!parseNumber(field.substr(0, dash), first) || !parseNumber(field.substr(dash + 1), last))
    {
        return false;
    }
    if (first < 1 || last > 0xFFFF || first > last)
        return false;
    out = {char32_t(first), char32_t(last)};
    return true;
}

bool validName(const std::string& name)
{
    // The trailing slash needs its own test, because getline yields no empty last part for "a/".
    // An inner "a//b" is caught in the loop.
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos)
        return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == ".." || part.find('.') != std::string::npos)
            return false;
    return true;
}

} // namespace

bool parseManifest(const std::string& text, std::vector<FontRecipe>& out, std::string& error)
{
    out.clear();
    std::set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        FontRecipe recipe;
        recipe.line = number;
        std::string pixels;
        // Blank lines and comments are skipped after being counted, so error numbers match the
        // text. Only a # at the start of the first field marks a comment; a later one is read as a
        // field.
        if (!(fields >> recipe.name) || recipe.name[0] == '#')
            continue;
        // Clears the recipes gathered so far, so a caller never gets part of a manifest, and
        // returns false for the caller to pass on.
        auto bad = [&](const std::string& reason)
        {
            error = "line " + std::to_string(number) + ": " + reason;
            out.clear();
            return false;
        };
        if (!validName(recipe.name))
            return bad("bad font name \"" + recipe.name + "\"");
        if (!names.insert(recipe.name).second)
            return bad("the font \"" + recipe.name + "\" is listed twice");
        if (!(fields >> recipe.face_file) || recipe.face_file.find('/') != std::string::npos)
            return bad("missing or bad face file");
        unsigned long size = 0;
        if (!(fields >> pixels) || !parseNumber(pixels, size) || size < 6 || size > 128)
            return bad("the pixel size must be 6 to 128");
        recipe.pixels = unsigned(size);
        std::string field;
        while (fields >> field)
        {
            std::pair<char32_t, char32_t> range;
            if (!parseRange(field, range))
                return bad("bad character range \"" + field + "\"");
            recipe.ranges.push_back(range);
        }
        if (recipe.ranges.empty())
            return bad("no character range");
        out.push_back(std::move(recipe));
    }
    return true;
}

} // namespace font_baker
