// mesh_maker: writes the small meshes and animations a manifest describes, in the engine's own formats.
//
//   mesh_maker <manifest> <output folder>
//
// Every file is written (through a temporary file renamed over the target) under the output folder, whose
// sub-folders are made as needed. Nothing is written unless the whole manifest reads. Exit code 0 when all
// were written; 1 with a message naming the manifest line otherwise; 2 for wrong arguments.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/ToolFiles.h"
#include "tools/mesh_maker/MeshBuilder.h"
#include "tools/mesh_maker/MeshManifest.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: mesh_maker <manifest> <output folder>\n";
        return 2;
    }
    const std::filesystem::path manifest = argv[1];
    const std::filesystem::path output = argv[2];
    std::string text;
    if (!tools::readText(manifest, text))
    {
        std::cerr << "mesh_maker: cannot read " << manifest.string() << "\n";
        return 1;
    }
    std::vector<mesh_maker::ModelRecipe> recipes;
    std::string error;
    if (!mesh_maker::parseManifest(text, recipes, error))
    {
        std::cerr << manifest.string() << ": " << error << "\n";
        return 1;
    }
    for (const mesh_maker::ModelRecipe& recipe : recipes)
        if (!tools::writeFile(output / recipe.path, mesh_maker::buildFile(recipe), error))
        {
            std::cerr << manifest.string() << ": line " << recipe.line << ": " << error << "\n";
            return 1;
        }
    return 0;
}
