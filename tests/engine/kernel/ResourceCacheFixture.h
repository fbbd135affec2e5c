#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cResource.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/PlainResource.h"

namespace test
{

// A resource cache over an in-memory file manager, with loaders for every kind that make a
// PlainResource for a file that exists (and throw the file manager's not-found text otherwise), noting
// each path they load.
class ResourceCacheTest : public ::testing::Test
{
protected:
    ResourceCacheTest()
    {
        for (int kind :
             {Engine::ResourceKind::kTexture, Engine::ResourceKind::kFont, Engine::ResourceKind::kShader,
              Engine::ResourceKind::kSound, Engine::ResourceKind::kMesh, Engine::ResourceKind::kAnimation})
        {
            resources->registerLoader(
                kind,
                [this, kind](const std::string& path) -> std::unique_ptr<Engine::iResource>
                {
                    if (!files.exists(path))
                        throw Engine::cString("File \"" + path + "\" not found.");
                    loads.push_back(path);
                    return std::make_unique<PlainResource>(kind);
                });
        }
    }

    // Shipped files that hold nothing: enough for the loaders above.
    void ship(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            files.addShipped(name, "-");
    }

    // The text of what the call throws: a plain string, a cString, or "(no error)".
    static std::string thrown(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const char* text)
        {
            return text;
        }
        catch (const Engine::cString& error)
        {
            return error.narrow();
        }
        return "(no error)";
    }

    FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources = std::make_unique<Engine::cResourceManager>();
    std::vector<std::string> loads;
};

} // namespace test
