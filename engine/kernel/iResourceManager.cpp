/*
 * Numbers the managers as they are built and sorts resource paths into kinds by extension.
 */
#include "engine/kernel/iResourceManager.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/kernel/TextUtils.h"

namespace Engine
{

iResourceManager::iResourceManager()
{
    // The main thread builds the managers; a plain counter is enough.
    static std::uint64_t last_serial = 0;
    // Counting starts at 1, so a cache can hold 0 for no manager seen yet.
    m_serial = ++last_serial;
}

int iResourceManager::kindOfPath(const std::string& path)
{
    static constexpr std::array<std::pair<std::string_view, int>, 13> kExtensions{{
        {"dds", ResourceKind::kTexture},
        {"jng", ResourceKind::kTexture},
        {"png", ResourceKind::kTexture},
        {"jpg", ResourceKind::kTexture},
        {"tga", ResourceKind::kTexture},
        {"bmp", ResourceKind::kTexture},
        {"xml", ResourceKind::kXML},
        {"fnt", ResourceKind::kFont},
        {"vsh", ResourceKind::kShader},
        {"ogg", ResourceKind::kSound},
        {"wav", ResourceKind::kSound},
        {"mesh", ResourceKind::kMesh},
        {"anim", ResourceKind::kAnimation},
    }};

    // Only the last dot counts: "a.b.PNG" gives "png", a texture. With "dir.x/file" the extension
    // becomes "x/file", which matches no entry and ends as kNone, as does the empty one of
    // "name.".
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return ResourceKind::kNone;
    std::string extension = path.substr(dot + 1);
    // The table holds lower-case names and the comparison below is exact.
    toLowerA(extension);
    for (const auto& [name, kind] : kExtensions)
    {
        if (extension == name)
            return kind;
    }
    return ResourceKind::kNone;
}

bool iResourceManager::isDeviceKind(int kind)
{
    return kind == ResourceKind::kTexture || kind == ResourceKind::kShader || kind == ResourceKind::kMesh;
}

} // namespace Engine
