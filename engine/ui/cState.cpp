/*
 * Holds one look of a widget: a picture, possibly a region of an atlas, a mesh, an animation, and
 * the grid and timing of picture frames. Each resource pointer that is not null stands for one
 * counted reference, taken when it is stored and given back when it is replaced or the state ends.
 * load goes through the setters and then limits the frame grid, while assign and the copy
 * constructor share the other state's resources. Changes to the picture, grid, length or loop end
 * in onLookChanged.
 */
#include "engine/ui/cState.h"

#include <algorithm>
#include <cstdint>

#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

namespace Engine
{
namespace
{

// The result carries a reference that belongs to the caller, which has to release it once a setter
// has taken its own.
iResource* loadResource(const std::string& name, int kind, const char* what)
{
    return loadNamedOrReport(what, name,
                             [&](iResourceManager& resources) { return resources.getResource(name, kind); });
}

void releaseResource(iResource* resource)
{
    if (resource)
        resource->decRef();
}

} // namespace

cState::cState() = default;

cState::cState(const cState& other)
    : m_atlas_index(other.m_atlas_index), m_atlas_region(other.m_atlas_region),
      m_anim_length(other.m_anim_length), m_frames_count(other.m_frames_count),
      m_anim_columns(other.m_anim_columns), m_anim_rows(other.m_anim_rows),
      m_play_animation(other.m_play_animation), m_anim_loop(other.m_anim_loop),
      m_animation(other.m_animation), m_mesh(other.m_mesh), m_picture(other.m_picture)
{
    // The initialisers copied bare pointers. Without these references, the two destructors would
    // release the same one twice.
    if (m_animation)
        m_animation->addRef();
    if (m_mesh)
        m_mesh->addRef();
    if (m_picture)
        m_picture->addRef();
}

cState::~cState()
{
    releaseResources();
}

void cState::releaseResources()
{
    // Each pointer is cleared after its release, so a second call finds nothing to give back.
    releaseResource(m_picture);
    m_picture = nullptr;
    releaseResource(m_animation);
    m_animation = nullptr;
    releaseResource(m_mesh);
    m_mesh = nullptr;
}

void cState::load(const iXML& node)
{
    const std::string picture = wideToNarrow(node.getAttribute(L"Picture"));
    const std::string mesh = wideToNarrow(node.getAttribute(L"Mesh"));
    const std::string animation = wideToNarrow(node.getAttribute(L"Animation"));

    setPicture(picture);

    iResource* new_mesh = loadResource(mesh, ResourceKind::kMesh, "Mesh");
    setMesh(new_mesh);
    releaseResource(new_mesh); // setMesh took its own reference

    iResource* new_animation = loadResource(animation, ResourceKind::kAnimation, "Animation");
    setAnimation(new_animation);
    releaseResource(new_animation);

    parseFloat(m_anim_length, node.getAttribute(L"anim_length"));
    // The flags are stored as bytes, so each one is parsed through a bool that starts with the
    // present setting.
    bool flag = m_play_animation != 0;
    m_play_animation = parseBool(flag, node.getAttribute(L"PlayAnimation")) ? 1 : 0;
    parseUInt(m_frames_count, node.getAttribute(L"frames_count"));
    flag = m_anim_loop != 0;
    m_anim_loop = parseBool(flag, node.getAttribute(L"anim_loop")) ? 1 : 0;
    parseUInt(m_anim_columns, node.getAttribute(L"anim_columns"));
    parseUInt(m_anim_rows, node.getAttribute(L"anim_rows"));
    // Only now are frames, columns and rows all read. Limiting any earlier would measure the new
    // frame count against the old grid.
    limitFrameGrid();
    onLookChanged();
}

cTexture* cState::getPicture() const
{
    return m_picture;
}

void cState::setMesh(iResource* mesh)
{
    replaceMesh(mesh);
}

void cState::setAnimation(iResource* animation)
{
    replaceAnimation(animation);
}

void cState::replaceMesh(iResource* mesh)
{
    // The new reference is taken before the old one is given back: if both are the same mesh and
    // this state holds its last reference, the other order would destroy it.
    if (mesh)
        mesh->addRef();
    releaseResource(m_mesh);
    m_mesh = mesh;
}

void cState::replaceAnimation(iResource* animation)
{
    // The same order as in replaceMesh, for the same reason.
    if (animation)
        animation->addRef();
    releaseResource(m_animation);
    m_animation = animation;
}

void cState::setPicture(const std::string& name)
{
    // The reference that comes with the loaded texture is kept, so no addRef follows. The old
    // picture is released only afterwards; if it is the same texture, its count cannot reach zero
    // in between.
    cTexture* texture = loadNamedOrReport(
        "Picture", name, [&](iResourceManager& resources) { return cTexture::get(resources, name); });
    releaseResource(m_picture);
    m_picture = texture;
    // Needs the new m_picture in place, because it asks that texture whether it is an atlas.
    findAtlasRegion(name);
    onLookChanged();
}

void cState::setPictureTexture(cTexture* texture)
{
    // The same texture with a region set still goes on, so that the region is dropped and the
    // whole texture shows.
    if (texture == m_picture && m_atlas_index == -1)
        return;
    if (texture)
        texture->addRef();
    releaseResource(m_picture);
    m_picture = texture;
    m_atlas_index = -1;
    m_atlas_region = {};
    onLookChanged();
}

void cState::findAtlasRegion(const std::string& name)
{
    // Reset first, so that each early return below leaves -1, the mark for no region.
    m_atlas_index = -1;
    m_atlas_region = {};
    if (!m_picture || !m_picture->isAtlas())
        return;
    // An atlas texture asked for under its own path is a picture of its own, not a region.
    const cAtlasTable* atlases = cAtlasTable::getInstance();
    if (!atlases || !atlases->hasAtlasEntry(name))
        return;
    const sAtlasEntry& entry = atlases->getAtlasEntry(name);
    m_atlas_index = entry.atlas;
    m_atlas_region = {entry.position.x, entry.position.y, entry.size.x, entry.size.y};
}

void cState::assign(const cState& other)
{
    if (m_picture != other.m_picture)
    {
        if (other.m_picture)
            other.m_picture->addRef();
        releaseResource(m_picture);
        m_picture = other.m_picture;
    }
    // Needs no comparison: replaceMesh takes the new reference first, so setting the same mesh
    // again does no harm.
    setMesh(other.m_mesh);
    if (m_animation != other.m_animation)
        setAnimation(other.m_animation);
    m_anim_columns = other.m_anim_columns;
    m_anim_rows = other.m_anim_rows;
    m_frames_count = other.m_frames_count;
    m_anim_length = other.m_anim_length;
    m_anim_loop = other.m_anim_loop;
    m_play_animation = other.m_play_animation;
    // The region is copied and not looked up again, as a state does not keep the name of its
    // picture.
    m_atlas_index = other.m_atlas_index;
    m_atlas_region = other.m_atlas_region;
    onLookChanged();
}

bool cState::isDifferent(const cState& other) const
{
    // Resources are compared by pointer, so two separately loaded copies of the same content count
    // as different.
    return m_picture != other.m_picture || m_animation != other.m_animation || m_mesh != other.m_mesh ||
           m_anim_columns != other.m_anim_columns || m_anim_rows != other.m_anim_rows ||
           m_frames_count != other.m_frames_count || m_anim_length != other.m_anim_length ||
           m_anim_loop != other.m_anim_loop || m_play_animation != other.m_play_animation;
}

void cState::setAnimLength(float length)
{
    if (m_anim_length == length)
        return;
    m_anim_length = length;
    onLookChanged();
}

void cState::setPlayAnimation(bool play)
{
    // Stored without onLookChanged, unlike the length and the loop flag.
    m_play_animation = play ? 1 : 0;
}

void cState::setAnimLoop(bool loop)
{
    const std::uint8_t value = loop ? 1 : 0;
    if (m_anim_loop == value)
        return;
    m_anim_loop = value;
    onLookChanged();
}

void cState::setFrameGrid(unsigned columns, unsigned rows, unsigned frames)
{
    m_anim_columns = columns;
    m_anim_rows = rows;
    m_frames_count = frames;
    // A grid of 4 by 2 with 10 frames is cut to 8 frames; 0 by 3 with 0 frames becomes 1 by 3 with
    // 1 frame.
    limitFrameGrid();
    onLookChanged();
}

void cState::limitFrameGrid()
{
    // A grid without cells has nothing to cut the picture into: it counts as one cell.
    m_anim_columns = std::max(m_anim_columns, 1u);
    m_anim_rows = std::max(m_anim_rows, 1u);
    // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and give std::clamp an
    // upper bound below its lower one. The result fits back into unsigned, as it is never more
    // than the old count or 1.
    const std::uint64_t cells = std::uint64_t(m_anim_columns) * m_anim_rows;
    m_frames_count = unsigned(std::clamp<std::uint64_t>(m_frames_count, 1, cells));
}

} // namespace Engine
