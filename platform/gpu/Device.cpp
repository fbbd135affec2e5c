#include "platform/gpu/Device.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ScriptedWindow.h"
#include "platform/SdlWindow.h"
#include "platform/gpu/GlDevice.h"
#include "platform/gpu/RecordingDevice.h"

namespace platform::gpu
{

std::uint32_t vertexSize(VertexLayout layout)
{
    switch (layout)
    {
    case VertexLayout::Sprite:
        return sizeof(SpriteVertex);
    case VertexLayout::PositionNormal:
        return 24;
    case VertexLayout::PositionTexture:
        return 20;
    case VertexLayout::PositionNormalTexture:
        return 32;
    case VertexLayout::Skinned:
        return 48;
    }
    return sizeof(SpriteVertex);
}

void Device::addVolatile(Volatile* owner)
{
    if (owner && std::find(m_volatiles.begin(), m_volatiles.end(), owner) == m_volatiles.end())
        m_volatiles.push_back(owner);
}

void Device::removeVolatile(Volatile* owner)
{
    std::erase(m_volatiles, owner);
}

void Device::releaseVolatiles()
{
    // An owner may remove itself (or others) while it runs; walk a copy.
    const std::vector<Volatile*> owners = m_volatiles;
    for (Volatile* owner : owners)
        if (std::find(m_volatiles.begin(), m_volatiles.end(), owner) != m_volatiles.end())
            owner->releaseDeviceObjects();
}

void Device::restoreVolatiles()
{
    const std::vector<Volatile*> owners = m_volatiles;
    for (Volatile* owner : owners)
        if (std::find(m_volatiles.begin(), m_volatiles.end(), owner) != m_volatiles.end())
            owner->restoreDeviceObjects();
}

std::unique_ptr<Device> createDevice(Window& window)
{
    if (auto* scripted = dynamic_cast<ScriptedWindow*>(&window))
    {
        auto device = std::make_unique<RecordingDevice>();
        device->setLogLatestFrameOnly(scripted->drawLogLatestFrameOnly());
        return device;
    }
    if (auto* sdl = dynamic_cast<SdlWindow*>(&window))
    {
        // A run that asked for a driver without a display draws nowhere, like the tests' windows. Nobody
        // reads its log, so it keeps only the latest frame: a long headless run would fill the memory.
        if (sdl->isHeadless() && !sdl->hasOpenGl())
        {
            auto device = std::make_unique<RecordingDevice>();
            device->setLogLatestFrameOnly(true);
            return device;
        }
        return std::make_unique<GlDevice>(*sdl);
    }
    throw std::runtime_error("No graphics device fits this kind of window.");
}

FitRect fitInside(int source_width, int source_height, int target_width, int target_height)
{
    if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0)
        return {};
    if (source_width == target_width && source_height == target_height)
        return {0, 0, target_width, target_height};
    // Whole pixels: the side that limits the scale fills the target exactly, the other is rounded.
    FitRect rect;
    const long long cross_w = static_cast<long long>(target_width) * source_height;
    const long long cross_h = static_cast<long long>(target_height) * source_width;
    if (cross_w <= cross_h)
    {
        rect.width = target_width;
        rect.height = static_cast<int>(
            (static_cast<long long>(target_width) * source_height * 2 + source_width) / (2LL * source_width));
    }
    else
    {
        rect.height = target_height;
        rect.width =
            static_cast<int>((static_cast<long long>(target_height) * source_width * 2 + source_height) /
                             (2LL * source_height));
    }
    rect.x = (target_width - rect.width) / 2;
    rect.y = (target_height - rect.height) / 2;
    return rect;
}

} // namespace platform::gpu
