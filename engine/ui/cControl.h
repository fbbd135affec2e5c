#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/devices/graphics/sMeshDrawRecord.h"
#include "engine/devices/graphics/sQuad.h"
#include "engine/kernel/DXColor.h"
#include "engine/kernel/Matrix4.h"
#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"
#include "engine/ui/cState.h"
#include "engine/ui/cView.h"
#include "engine/ui/sQuadPlacement.h"

namespace Engine
{

class cPicture;
struct sRetainedQuad;
struct sMeshDrawRecord;
struct sPyroDrawRecord;

// A view that can be drawn: its look (the cState base) placed on the 800 x 600 virtual screen with a
// centre position, a size, an angle, a colour and a draw depth, and an animation time that picks the
// look's frame.
//
// The control turns these into what the renderer draws: one textured quad, two cross-faded quads of the
// current and the next frame (DoubleAnimRender), a list of quads (MultiSprites), or a placed mesh. The
// render data are cached and rebuilt only when something changed: setters mark the control dirty only
// when the value really changes, and the draw pass rebuilds it lazily (getVertices, rebuild).
//
// A shown control is in the draw set; the draw pass (cView::drawAll) draws the draw set in ascending
// draw depth (getDeep): a larger depth is drawn later, on top. The control is drawn with its colour's
// alpha times the view alpha of its topmost ancestor, so fading a screen dims everything on it.
//
// Children of a control move with it: setPosition and setDeep shift every child control by the same
// amount (children that are not controls are left where they are).
class cControl : public cView, public cState
{
public:
    // A step run by a picture's update (see cPicture): answers true when it is finished and is then
    // removed.
    using Step = std::function<bool(cPicture& picture)>;

    // AnimFlow flags.
    static constexpr unsigned kFlowBackAndForth = 1;
    static constexpr unsigned kFlowForward = 2;
    static constexpr unsigned kFlowBackward = 4;

    // Angle 0, position (0, 0), size (1, 1), no tiling, colour white, depth 0, flow kFlowBackAndForth;
    // view alpha 1. Not in the draw set until shown.
    explicit cControl(cView* parent = nullptr);
    // The view copy (no parent, not drawn until shown), the look copy and every setting of the control;
    // fresh render data, no steps, dirty.
    cControl(const cControl& other);
    // Leaves the draw set and hides the children (without the hide notifications of derived classes),
    // then releases the quads and the look's resources.
    ~cControl() override;

    int getType() const override { return 1; }
    // Counts down an animation blend (IsAniblend).
    void update() override;
    // The view's keys, then deep, position, size, angle, tile, AlphaRef, anim_position, color, alpha,
    // RenderType, AnimFlow, InverceX, InverceY, DoubleAnimRender, MultiSprites, pitch, yaw (degrees),
    // scale, LightingEnable, LightTable, AmbientColor, SpecularColor, EmissiveColor, Power,
    // AnimBlendTime, IsAniblend, then the look's keys. Absent keys keep their values, except deep,
    // AlphaRef and anim_position (0) and AnimFlow (forward). A tiled control gets RenderFlag::kMirror.
    void load(const iXML& node) override;
    // Joins / leaves the draw set, then the view's notification.
    void onShow() override;
    void onHide() override;
    // Marks the control dirty and passes the change on to the children.
    void onAlphaChanged() override;
    // cState: a new mesh or animation also resets the animation blend.
    void setMesh(iResource* mesh) override;
    void setAnimation(iResource* animation) override;

    // Degrees; positive turns counter-clockwise on screen.
    virtual float getAngle() const { return m_angle; }
    virtual void setAngle(float degrees);
    // The colour's alpha: the control's own opacity.
    virtual float getAlpha() const { return m_color.a; }
    virtual void setAlpha(float alpha);
    virtual const Vector2& getSize() const { return m_size; }
    virtual void setSize(const Vector2& size);
    virtual std::uint8_t getAlphaRef() const { return m_alpha_ref; }
    virtual void setAlphaRef(std::uint8_t alpha_ref);
    // Animation time in seconds, 0 ... the look's length.
    virtual float getAnimPosition() const { return m_anim_position; }
    virtual void setAnimPosition(float seconds);
    // Size of one texture repetition; both components above 0 tile the picture.
    virtual const Vector2& getTile() const { return m_tile; }
    virtual void setTile(const Vector2& tile);
    // Mirror the picture left-right / top-bottom.
    virtual bool getInverceX() const { return m_inverce_x != 0; }
    virtual void setInverceX(bool mirror);
    virtual bool getInverceY() const { return m_inverce_y != 0; }
    virtual void setInverceY(bool mirror);
    // Draw the current and the next frame cross-faded.
    virtual bool getDoubleAnimRender() const { return m_double_anim_render != 0; }
    virtual void setDoubleAnimRender(bool on);
    // Draw the quad list instead of the single quad.
    virtual bool getMultiSprites() const { return m_multi_sprites != 0; }
    virtual void setMultiSprites(bool on);
    // The tint; its alpha is the control's alpha.
    virtual const DXColor& getColor() const { return m_color; }
    virtual void setColor(const DXColor& color);
    // Mesh placement and material.
    virtual const Vector3& getScale() const { return m_scale; }
    virtual void setScale(const Vector3& scale);
    // Radians.
    virtual float getYaw() const { return m_yaw; }
    virtual void setYaw(float radians);
    virtual float getPitch() const { return m_pitch; }
    virtual void setPitch(float radians);
    virtual bool getLightingEnable() const { return m_lighting_enable != 0; }
    virtual void setLightingEnable(bool on);
    virtual int getLightTable() const { return m_light_table; }
    virtual void setLightTable(int table);
    virtual const DXColor& getAmbientColor() const { return m_ambient_color; }
    virtual void setAmbientColor(const DXColor& color);
    virtual const DXColor& getSpecularColor() const { return m_specular_color; }
    virtual void setSpecularColor(const DXColor& color);
    virtual const DXColor& getEmissiveColor() const { return m_emissive_color; }
    virtual void setEmissiveColor(const DXColor& color);
    virtual float getPower() const { return m_power; }
    virtual void setPower(float power);
    // Animation blend of a mesh look (these three do not mark the control dirty).
    virtual bool getIsAniblend() const { return m_is_aniblend != 0; }
    virtual void setIsAniblend(bool on) { m_is_aniblend = on ? 1 : 0; }
    virtual float getBlendTimeLeft() const { return m_blend_time_left; }
    virtual void setBlendTimeLeft(float seconds) { m_blend_time_left = seconds; }
    virtual float getAnimBlendTime() const { return m_anim_blend_time; }
    virtual void setAnimBlendTime(float seconds) { m_anim_blend_time = seconds; }

    // Moves the control's centre, and every child control by the same offset.
    virtual void setPosition(const Vector2& position);
    // RenderFlag bits handed to the renderer (no dirty mark).
    virtual unsigned getRenderType() const { return m_render_type; }
    virtual void setRenderType(unsigned flags)
    {
        m_render_type = flags;
        noteDrawChange();
    }
    // kFlow* flags of advanceAnimation (no dirty mark).
    virtual unsigned getAnimFlow() const { return m_anim_flow; }
    virtual void setAnimFlow(unsigned flow) { m_anim_flow = flow; }
    // The frame the animation time shows: the last frame from the end of the length on.
    virtual unsigned getFrame() const;
    // Sets the animation time to the start of the frame (within 0 ... length); nothing when the frame
    // is already shown.
    virtual void setFrame(unsigned frame);
    // Changes the draw depth, and every child control's by the same amount; a drawn control takes its
    // new place in the draw order at once.
    virtual void setDeep(float deep);
    // Whether the point lies in the control's (rotated) rectangle, edges included. The mirror flags play
    // no part; a negative size counts as its absolute value, as it is drawn.
    virtual bool containsPoint(const Vector2& point) const;
    // Called by rebuild when a non-looping animation has run past its end. Empty.
    virtual void onAnimationEnd() {}
    // Fills the mesh draw record of a mesh look: the look's mesh, animation and picture, the animation
    // time (the animation's duration x anim_position / anim_length), the placement (getMeshWorld), the
    // lighting switch and table, and the material (colour as diffuse, the three material colours, each
    // alpha times the root alpha). The previous pose is left to setAnimation and update.
    virtual void buildMeshRecord();
    // Brings the render data up to date when the control is dirty (or its root alpha changed):
    // normalises the animation time (wrapping with loop, else clamping and calling onAnimationEnd), then
    // builds the mesh record, the two cross-faded quads, the quad list or the single quad.
    virtual void rebuild();
    // One quad of frame `frame` with the corner alpha multiplied by weight.
    virtual void buildSpriteQuad(sQuad& quad, unsigned frame, float weight);
    // The quad list of frame `frame`; the base makes it one quad, as buildSpriteQuad.
    virtual void buildMultiSprites(std::vector<sQuad>& quads, unsigned frame, float weight);

    // The mesh draw record of a mesh look, brought up to date (with the blend weight of the moment), or
    // null when the look has no mesh that can be drawn.
    virtual sMeshDrawRecord* getMeshRecord();
    // The particle draw record of a running particle effect (kind 5), or null when nothing is to be
    // drawn.
    virtual sPyroDrawRecord* getParticleRecord() { return nullptr; }

    const Vector2& getPosition() const { return m_position; }
    // Where the single quad lies: position, size and angle.
    sQuadPlacement quadPlacement() const { return {m_position, m_size, m_angle}; }
    void moveTo(float x, float y) { setPosition(Vector2(x, y)); }
    float getDeep() const { return m_deep; }

    // Whether the draw pass may queue the quad this control drew last again while none of its setters
    // marked it changed (see cViewRegistry). Only a class that draws exactly as cControl does, from what
    // the setters change, allows it: it answers keptQuadClass with its own type, so that a class derived
    // from it draws anew each frame until it answers for itself.
    bool mayKeepQuad() const { return typeid(*this) == keptQuadClass(); }
    virtual const std::type_info& keptQuadClass() const { return typeid(cControl); }
    // drawView for a control that mayKeepQuad, keeping a plain quad in `kept` (see drawViewKeeping).
    bool drawKeeping(sRetainedQuad& kept);

    // Marks the render data for rebuilding; at once when now is true.
    void invalidate(bool now);
    bool isDirty() const { return m_dirty != 0; }

    void* getUserData() const { return m_user_data; }
    void setUserData(void* data) { m_user_data = data; }

    // The single quad, rebuilt when needed (the first quad of the list with MultiSprites).
    const sQuad& getVertices();
    // The texture rectangle of the frame on show, as the single quad takes it (see frameTextureRect).
    RectF shownTextureRect() const { return frameTextureRect(getFrame(), true); }
    // The next frame's quad of DoubleAnimRender, as last built.
    const sQuad& getSecondQuad() const { return m_second_quad; }
    // The quad list of MultiSprites, rebuilt when needed.
    const std::vector<sQuad>& getSpriteList();
    // Queues the quad list of MultiSprites with the control's picture and render state. A list drawn as
    // it was the frame before (a text standing still) is queued again from the quads the renderer kept
    // of it, each a copy of finished vertices, instead of each quad being built and placed again.
    void drawSpriteList(class iGraphics& graphics);

    // Advances (or, flowing backward, rewinds) the animation time by dt seconds following the AnimFlow
    // flags; back-and-forth flow turns at either end. Inside the logic frame's view passes an
    // animation advances once a frame: a second call in the same frame (a picture that plays its look
    // and an owner that advances it too) does nothing.
    void advanceAnimation(float dt);
    // The logic frame's view passes begin (a new frame number) and end; advanceAnimation outside them
    // is not limited.
    static void beginAnimationFrame();
    static void endAnimationFrame();
    // The view alpha of the topmost ancestor (the control's own when it has no parent).
    float getRootAlpha() const;
    // Appends a step for a picture's update; an empty step is ignored.
    void addStep(Step step);
    std::size_t getStepCount() const { return m_steps.size(); }

    // The placement of a mesh look: the model's y and z axes turned into screen orientation, scaled,
    // turned by -yaw about y and -pitch about x, moved to (position, deep). Row vectors.
    Matrix4 getMeshWorld() const;
    // Takes over another control's display properties: the look, angle, alpha, position, size,
    // RenderType, animation time, mirror flags, mesh placement and material, AnimFlow and draw depth.
    // The tint's red, green and blue stay.
    void copyAppearance(const cControl& other);
    // Weight of the previous pose while an animation blend runs (0: no blend).
    float getPreviousPoseWeight() const { return m_previous_pose_weight; }

protected:
    // The texture rectangle (u0, v0, u1, v1) of a frame's cell in the look's grid, within its atlas
    // region, swapped for the mirror flags; tiled stretches it over the tile count.
    RectF frameTextureRect(unsigned frame, bool tiled) const;
    // Brings the animation time into 0 ... length: wrapping when the look loops, else clamping.
    void normaliseAnimPosition();
    // cState: the picture, grid, length, loop or atlas region changed; marks the control dirty.
    void onLookChanged() override;
    // Runs the steps present when the walk starts, removing those that answer true.
    void runSteps(cPicture& picture);
    // The render data are built again before the next draw, and the draw pass draws the control anew.
    void markDirty()
    {
        m_dirty = 1;
        noteDrawChange();
    }

    // What the draw pass reads of a control that changed, to build its quad again, comes first, next to
    // the look's mesh and picture (the last fields of cState), so that it takes as few cache lines as it
    // can; what every update of a picture reads (its steps, the animation blend) sits among them, and the
    // quad follows. A frame of thousands of particles is bound by how many cache lines each touches.
    std::uint8_t m_dirty = 1;
    std::uint8_t m_multi_sprites = 0;
    std::uint8_t m_double_anim_render = 0;
    std::uint8_t m_alpha_ref = 0;
    unsigned m_render_type = 0;
    // The root alpha the render data were built with.
    float m_built_root_alpha = -1.0f;
    float m_angle = 0.0f;
    Vector2 m_position;
    Vector2 m_size{1.0f, 1.0f};
    Vector2 m_tile;
    DXColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_anim_position = 0.0f;
    std::uint8_t m_inverce_x = 0;
    std::uint8_t m_inverce_y = 0;
    std::uint8_t m_is_aniblend = 0;
    float m_deep = 0.0f;
    std::list<Step> m_steps;
    sQuad m_quad;

    std::vector<sQuad> m_quads;
    sQuad m_second_quad;
    void* m_user_data = nullptr;
    std::uint8_t m_lighting_enable = 0;
    Vector3 m_scale{1.0f, 1.0f, 1.0f};
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    int m_light_table = 0;
    DXColor m_ambient_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_specular_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_emissive_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_power = 0.0f;
    float m_blend_time_left = 0.0f;
    float m_anim_blend_time = 0.15f;
    unsigned m_anim_flow = kFlowBackAndForth;
    sMeshDrawRecord m_mesh_record;

private:
    struct sKeptSprites;
    float m_previous_pose_weight = 0.0f;
    // What drawSpriteList kept of the list it drew last; none until a list is drawn.
    std::unique_ptr<sKeptSprites> m_kept_sprites;
    // The view-pass frame in which the animation last advanced (0: none).
    std::uint64_t m_anim_advanced_frame = 0;
};

} // namespace Engine
