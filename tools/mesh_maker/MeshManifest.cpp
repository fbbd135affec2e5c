/*
 * Reads the mesh manifest line by line into recipes and stops at the first bad line, whose number
 * and reason go into the error text. The second word of a line, the kind, decides which numbers
 * must follow and which extension the path needs, so the path is checked only after them. A recipe
 * is appended once its whole line has passed, so after a failure the list still holds the lines
 * before the bad one.
 */
#include "tools/mesh_maker/MeshManifest.h"

#include <cmath>
#include <set>
#include <sstream>

namespace mesh_maker
{
namespace
{

// The size test refuses a bare ".mesh" and keeps the subtraction in compare from wrapping below
// zero. Splitting at "/" shows "a//b.mesh" as an empty part, which is refused too.
bool validPath(const std::string& path, const char* extension)
{
    const std::string ext = extension;
    if (path.empty() || path.front() == '/' || path.size() <= ext.size() ||
        path.compare(path.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

// Takes a word only when stof used all of it, so "1.5x" fails. stof throws on a word without a
// number and on overflow, and it accepts "nan" and "inf", which isfinite turns away. out may be
// overwritten even when the result is false.
bool readNumber(std::istringstream& in, float& out, float low, float high)
{
    std::string word;
    if (!(in >> word))
        return false;
    std::size_t used = 0;
    try
    {
        out = std::stof(word, &used);
    }
    catch (...)
    {
        return false;
    }
    return used == word.size() && std::isfinite(out) && out >= low && out <= high;
}

} // namespace

bool parseManifest(const std::string& text, std::vector<ModelRecipe>& out, std::string& error)
{
    out.clear();
    std::set<std::string> paths;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const auto fail = [&](const std::string& reason)
        {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        };
        // With "\r" in the set, an empty line of a CRLF file still counts as blank.
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream in(line);
        ModelRecipe recipe;
        recipe.line = number;
        std::string kind;
        in >> recipe.path >> kind;
        if (kind == "quad" || kind == "cube")
        {
            recipe.kind = kind == "quad" ? Kind::Quad : Kind::Cube;
            // Read as a float to share readNumber. A float holds the four formats exactly, so the
            // comparisons are exact and 18.5 is refused.
            float format = 0;
            if (!readNumber(in, format, 0, 5000) ||
                (format != 18 && format != 258 && format != 274 && format != 4380))
                return fail("the vertex format must be 18, 258, 274 or 4380");
            recipe.format = static_cast<unsigned>(format);
            if (!readNumber(in, recipe.size, 0.001f, 10000.0f))
                return fail("the side must be a number from 0.001 to 10000");
        }
        else if (kind == "arm")
        {
            recipe.kind = Kind::Arm;
            // An arm line has no format field; 4380 is the format written with weights and bone
            // numbers.
            recipe.format = 4380;
            if (!readNumber(in, recipe.size, 0.001f, 10000.0f) ||
                !readNumber(in, recipe.extra, 0.001f, 10000.0f))
                return fail("an arm needs a segment length and a width, each from 0.001 to 10000");
        }
        else if (kind == "wave")
        {
            recipe.kind = Kind::Wave;
            if (!readNumber(in, recipe.size, 0.01f, 3600.0f) ||
                !readNumber(in, recipe.extra, -360.0f, 360.0f))
                return fail(
                    "a wave needs a duration (0.01 to 3600 seconds) and a swing (-360 to 360 degrees)");
        }
        else
            return fail("unknown kind \"" + kind + "\" (quad, cube, arm, wave)");
        std::string rest;
        if (in >> rest)
            return fail("unexpected \"" + rest + "\" at the end");
        if (!validPath(recipe.path, recipe.kind == Kind::Wave ? ".anim" : ".mesh"))
            return fail("the path must be relative, without . or .. parts, and end in " +
                        std::string(recipe.kind == Kind::Wave ? ".anim" : ".mesh"));
        if (!paths.insert(recipe.path).second)
            return fail("\"" + recipe.path + "\" is listed twice");
        out.push_back(recipe);
    }
    return true;
}

} // namespace mesh_maker
