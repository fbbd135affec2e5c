#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/iResource.h"

namespace Engine
{

// The base of every resource class: the reference count (1 when constructed), and the removal from
// the resource manager's tables when the resource is deleted. Each resource class answers its own
// getKind(); classes with a graphics-device part override unload() and reload().
class cResource : public iResource
{
public:
    cResource() = default;
    // Removes the resource from the resource manager's tables, when there is a manager.
    ~cResource() override;

    void unload() override {}
    void reload() override {}

    iResource* addRef() override;
    bool isReferenced() const override { return m_ref_count > 0; }
    int getRefCount() const override { return m_ref_count; }
    bool decRef() override;

    // Throws "Unknown resource." (a plain const char*) when the resource is not cached.
    std::string getName() const override;

private:
    std::int32_t m_ref_count = 1;
};

} // namespace Engine
