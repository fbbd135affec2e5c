#pragma once

#include <cstdint>
#include <string>

namespace Engine
{

class cTexture;
class iResource;
class iXML;

// Where a picture lies inside an atlas texture, in pixels of that texture.
struct sAtlasRegion
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool operator==(const sAtlasRegion&) const = default;
};

// The look of a drawable element: the picture (or the atlas texture that holds it as a region), the mesh
// and the skeletal animation it shows, and how its picture is cut into animation frames.
//
// Frames are laid out row by row in a grid of getColumns() x getRows() equal cells covering the picture
// (or its atlas region): frame n sits in column n mod columns, row n div columns. An animated look plays
// its frames over getAnimLength() seconds of animation time, once or in a loop.
//
// A look holds one counted reference on each of its resources and releases it when the resource is
// replaced or the look is destroyed. Every control has exactly one look; stand-alone looks are copied
// onto controls with assign().
class cState
{
public:
    // No picture, mesh or animation; a one-cell grid of one frame; length 1 s; looping, not playing.
    cState();
    // Copies every field and takes one more reference on each resource.
    cState(const cState& other);
    cState& operator=(const cState&) = delete;
    // Releases the picture, the animation and the mesh.
    virtual ~cState();

    // Reads the look from the node's attributes, in this order: Picture, Mesh, Animation (resource
    // names; each one replaces the current resource, an absent or empty name leaves none), anim_length,
    // PlayAnimation, frames_count, anim_loop, anim_columns, anim_rows (absent keys keep their values).
    // Afterwards the grid has at least one column and one row and the frame count lies between 1 and
    // columns x rows. A resource that cannot be loaded is reported to the "error" log and left out.
    // In a control this runs the control's whole load.
    virtual void load(const iXML& node);

    // The picture (or the atlas texture holding it), or null.
    virtual cTexture* getPicture() const;
    // Replace the mesh / the animation: the current one is released, the given one (or none) gets one
    // more reference.
    virtual void setMesh(iResource* mesh);
    virtual void setAnimation(iResource* animation);

    iResource* getMesh() const { return m_mesh; }
    iResource* getAnimation() const { return m_animation; }

    // Replaces the picture by the texture the resource manager has under the name (none for an empty
    // name), then looks the name up among the atlas regions. A picture that cannot be loaded is reported
    // to the "error" log and the look is left without a picture.
    void setPicture(const std::string& name);
    // Replaces the picture by the given texture (or none), taking a reference on it; not an atlas region.
    void setPictureTexture(cTexture* texture);

    // Makes this look show what the other shows: picture, mesh and animation (through setMesh and
    // setAnimation, so a control's overrides run), frame grid, length, loop, play flag and atlas region.
    // A resource both looks share keeps its reference count.
    void assign(const cState& other);
    // True when the picture, animation, mesh, grid, frame count, length, loop or play flag differ; the
    // atlas fields are not compared.
    bool isDifferent(const cState& other) const;

    // Length of one pass through all frames, seconds of animation time. A length that is not above 0
    // makes the look a still picture of its last frame.
    float getAnimLength() const { return m_anim_length; }
    void setAnimLength(float length);
    unsigned getFramesCount() const { return m_frames_count; }
    unsigned getColumns() const { return m_anim_columns; }
    unsigned getRows() const { return m_anim_rows; }
    // Sets the grid and the frame count with the limits load applies: at least one column and one row,
    // between 1 and columns x rows frames.
    void setFrameGrid(unsigned columns, unsigned rows, unsigned frames);
    bool getPlayAnimation() const { return m_play_animation != 0; }
    void setPlayAnimation(bool play);
    bool getAnimLoop() const { return m_anim_loop != 0; }
    void setAnimLoop(bool loop);

    // The atlas holding the picture as a region, or -1 when the picture is a texture of its own.
    int getAtlasIndex() const { return m_atlas_index; }
    const sAtlasRegion& getAtlasRegion() const { return m_atlas_region; }

protected:
    // Called after the picture, the frame grid, the length, the loop or the atlas region changed (by the
    // setters above, assign and load), so that a drawable owner can rebuild what it draws. Empty.
    virtual void onLookChanged() {}
    // Releases the picture, the mesh and the animation (each left none).
    void releaseResources();
    // Replace the resource without any override's side effects.
    void replaceMesh(iResource* mesh);
    void replaceAnimation(iResource* animation);

    // Applies the grid limits to the current columns, rows and frame count.
    void limitFrameGrid();

    int m_atlas_index = -1;
    sAtlasRegion m_atlas_region;
    float m_anim_length = 1.0f;
    unsigned m_frames_count = 1;
    unsigned m_anim_columns = 1;
    unsigned m_anim_rows = 1;
    std::uint8_t m_play_animation = 0;
    std::uint8_t m_anim_loop = 1;
    iResource* m_animation = nullptr;
    iResource* m_mesh = nullptr;
    cTexture* m_picture = nullptr;

private:
    // The atlas lookup of the picture's name.
    void findAtlasRegion(const std::string& name);
};

} // namespace Engine
