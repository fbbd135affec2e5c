#pragma once

#include <string>

namespace Engine
{

// The kind numbers of resources. Resource logs store them, so the values are fixed.
namespace ResourceKind
{
inline constexpr int kTexture = 0;
inline constexpr int kXML = 1;
inline constexpr int kFont = 2;
inline constexpr int kShader = 3; // vertex shader
inline constexpr int kSound = 4;
inline constexpr int kMesh = 5;
inline constexpr int kAnimation = 6;
inline constexpr int kTextTexture = 7; // rendered text; never loaded from a file
inline constexpr int kNone = 8;        // a path whose extension names no kind
} // namespace ResourceKind

// An object loaded from a file, identified by the file's path and shared by everyone who asks the
// resource manager for that path.
//
// Holders end their use with decRef() and never delete a resource themselves: a resource whose count
// falls to 0 stays cached until the resource manager purges it (the loading screens do, between
// screens).
class iResource
{
public:
    iResource() = default;
    iResource(const iResource&) = delete;
    iResource& operator=(const iResource&) = delete;
    virtual ~iResource() = default;

    // The kind number (ResourceKind).
    virtual int getKind() const = 0;

    // Free and recreate the part of the resource that lives on the graphics device (textures,
    // vertex shaders and meshes have one; for the rest these do nothing). Used after the device was
    // lost or reset.
    virtual void unload() = 0;
    virtual void reload() = 0;

    // Count + 1; answers this resource.
    virtual iResource* addRef() = 0;
    // Count greater than 0.
    virtual bool isReferenced() const = 0;
    virtual int getRefCount() const = 0;
    // Count - 1; true when the count is now 0 or less. Never deletes.
    virtual bool decRef() = 0;

    // The path under which the resource is cached (iResourceManager::getName).
    virtual std::string getName() const = 0;
};

} // namespace Engine
