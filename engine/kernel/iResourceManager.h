#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/kernel/iResource.h"

namespace Engine
{

class iXML;

// The cache of resources: textures, fonts, vertex shaders, sounds, meshes, animations and XML trees.
//
// A resource is created on the first request for its path and cached under the path lower-cased;
// later requests in any case get the same object with one more reference. A path is always asked for
// as one kind: asking for a cached path as another kind throws "Wrong resource type." (a plain
// const char*). Failing loads throw what the loader throws (a missing file: the file manager's
// "File \"<name>\" not found.") and leave the cache unchanged.
//
// Unreferenced resources are deleted only by purgeUnreferenced(). XML trees are never deleted before
// the manager: their count does not fall (iXML::release and decRef keep it).
//
// Textures, vertex shaders and meshes live partly on the graphics device; the manager keeps them in a
// device set so that unloadDeviceResources() / reloadDeviceResources() reach each of them once.
//
// Loaders per kind: the kernel itself only knows how to read XML trees. Every other kind gets its
// loader from the code that owns that kind (the graphics device registers textures, shaders and
// meshes; the sound device sounds; and so on) through registerLoader(). Until then a request for
// that kind throws. Typed getters (a texture getter answering the texture class, the atlas look-up
// of texture paths, resource logs) are added by those owners on top of getResource().
//
// Single-threaded: the main thread creates, shares and deletes resources.
class iResourceManager : public cSingleton<iResourceManager>
{
public:
    // Builds the resource of one kind from its (lower-cased) path, with a count of 1; throws when the
    // file cannot be loaded. The answer's getKind() must be the kind it was registered for.
    using Loader = std::function<std::unique_ptr<iResource>(const std::string& path)>;

    // Deletes every cached resource (not the forgotten ones).
    virtual ~iResourceManager() = default;

    // The XML tree of the file, as its root node. The tree stays cached for the whole run; end each
    // use with iXML::release().
    virtual iXML* getXML(const std::string& path) = 0;

    // The resource of the given kind for the path, loaded by the kind's loader on first request;
    // counted like every request. Throws when the kind has no loader yet.
    virtual iResource* getResource(const std::string& path, int kind) = 0;

    // The resource of the kind the path's extension selects (kindOfPath), through getXML or
    // getResource; null for a path of kind ResourceKind::kNone.
    virtual iResource* get(const std::string& path) = 0;

    // Installs (or replaces) the loader of a kind other than XML; an empty loader removes it.
    virtual void registerLoader(int kind, Loader loader) = 0;
    virtual bool hasLoader(int kind) const = 0;

    // The cached resource of the path (any case), or null. Loads nothing and leaves the count alone.
    virtual iResource* lookup(const std::string& path) const = 0;

    // Drops the path (any case) from the cache without deleting its resource: its holders go on
    // using it, and the next request loads a new object. Called after a file was rewritten.
    virtual void forget(const std::string& path) = 0;

    // Removes a dying resource from every table (the resource base calls this from its destructor).
    virtual void unregister(const iResource* resource) = 0;

    // unload() / reload() of every member of the device set.
    virtual void unloadDeviceResources() = 0;
    virtual void reloadDeviceResources() = 0;
    // unload() then reload() of every cached texture.
    virtual void reloadTextures() = 0;

    // The path under which the resource is cached; throws "Unknown resource." (a plain const char*)
    // when it is not cached.
    virtual const std::string& getName(const iResource* resource) const = 0;

    // Clears the set and fills it with the path of every cached resource.
    virtual void getCachedNames(std::set<std::string>& out) const = 0;

    // Deletes every cached resource whose count is 0 or less.
    virtual void purgeUnreferenced() = 0;

    // Rises whenever what was read from files may be out of date or is let go: a path forgotten (its
    // file rewritten), every texture read again, unreferenced resources purged. Caches kept beside
    // this one (the decoded hit masks of pictures) drop their contents when it has moved.
    virtual std::uint64_t getStaleCount() const = 0;
    void purgeUnused() { purgeUnreferenced(); }

    // The kind selected by the path's extension (the lower-cased text after the last "."):
    // dds, jng, png, jpg, tga, bmp: texture; xml: XML; fnt: font; vsh: vertex shader; ogg, wav:
    // sound; mesh: mesh; anim: animation; anything else ResourceKind::kNone.
    static int kindOfPath(const std::string& path);
    // Whether resources of the kind live on the graphics device (textures, vertex shaders, meshes).
    static bool isDeviceKind(int kind);

    // A number no other manager of this run has had, even one built later at the same address: caches
    // kept beside the manager tell by it that the manager they filled is gone.
    std::uint64_t getSerial() const { return m_serial; }

protected:
    iResourceManager();

private:
    std::uint64_t m_serial;
};

} // namespace Engine
