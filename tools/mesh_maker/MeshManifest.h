#pragma once

#include <string>
#include <vector>

namespace mesh_maker
{

enum class Kind
{
    Quad, // a square of two triangles
    Cube, // six faces of two triangles each
    Arm,  // two segments, each on its own bone
    Wave, // an animation of the arm: the lower segment swings out and back
};

// One line of the manifest: "path kind numbers...".
struct ModelRecipe
{
    std::string path;
    Kind kind = Kind::Quad;
    // quad, cube: the vertex format (18, 258, 274 or 4380)
    unsigned format = 274;
    // quad, cube: the side; arm: the length of a segment; wave: the duration in seconds
    float size = 1.0f;
    // arm: the width; wave: the widest swing in degrees
    float extra = 0.0f;
    int line = 0;
};

// Reads the manifest; false with the line number and the reason in error at the first wrong line.
bool parseManifest(const std::string& text, std::vector<ModelRecipe>& out, std::string& error);

} // namespace mesh_maker
