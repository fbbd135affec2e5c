/*
 * Turns a control's look (place, size, colour, animation time, mesh) into quads or a mesh record
 * and hands them to the graphics service. Setters store a value and mark the control dirty; the
 * geometry is built later, in rebuild, when a draw asks for it, and is left alone while neither
 * the control nor its root's alpha changed. Position and depth changes reach child controls as
 * offsets, so a subtree moves together. Animation time may run past its ends between builds;
 * rebuild reports the end, then wraps or clamps it before frames are chosen.
 */
#include "engine/ui/cControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/graphics/iMesh.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/Angles.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cViewRegistry.h"

namespace Engine
{
namespace
{


// Gives 0 when there is no clock, so a blend then simply stands still.
float frameTime()
{
    const iTime* clock = iTime::getInstance();
    return clock ? clock->getDelta() : 0.0f;
}

// An angle written in degrees into radians; absent or unreadable keeps it.
void readDegrees(const iXML& node, const wchar_t* key, float& radians)
{
    // NaN marks "nothing was read", which a start value of 0 could not tell from a written 0. A
    // written 180 is stored as about 3.1416.
    float degrees = std::numeric_limits<float>::quiet_NaN();
    parseFloat(degrees, node.getAttribute(key));
    if (!std::isnan(degrees))
        radians = degrees * kDegreesToRadians;
}

// Stores the value and answers true only when it differs, so a setter called every frame with the
// same value causes no rebuild. A float NaN never equals itself and counts as a change each time.
template <class T> bool change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// The sprite list a control drew last, and the quads the renderer kept of it (see drawSpriteList).
struct cControl::sKeptSprites
{
    std::vector<sQuad> drawn;
    std::vector<sRetainedQuad> kept;
    // Each entry points into kept, so whenever kept is resized these have to be filled again.
    std::vector<sRetainedDraw> run;
    const cTexture* picture = nullptr;
    unsigned flags = 0;
    std::uint8_t alpha_ref = 0;
    // Every quad of the list was kept, with the picture and state above.
    bool whole = false;
};

cControl::cControl(cView* parent) : cView(parent)
{
    // A control without a parent is its own root, and the built colours are multiplied by the
    // root's view alpha; 1 leaves them as they are.
    setViewAlpha(1.0f);
}

// Members left out of this list, such as the built quads, the mesh record and the kept sprites,
// start fresh: the copy takes over the settings, not the geometry made from them.
cControl::cControl(const cControl& other)
    : cView(other), cState(other), m_multi_sprites(other.m_multi_sprites),
      m_double_anim_render(other.m_double_anim_render), m_alpha_ref(other.m_alpha_ref),
      m_render_type(other.m_render_type), m_angle(other.m_angle), m_position(other.m_position),
      m_size(other.m_size), m_tile(other.m_tile), m_color(other.m_color), m_anim_position(other.m_anim_position),
      m_inverce_x(other.m_inverce_x), m_inverce_y(other.m_inverce_y), m_is_aniblend(other.m_is_aniblend),
      m_deep(other.m_deep), m_user_data(other.m_user_data), m_lighting_enable(other.m_lighting_enable),
      m_scale(other.m_scale), m_yaw(other.m_yaw), m_pitch(other.m_pitch), m_light_table(other.m_light_table),
      m_ambient_color(other.m_ambient_color), m_specular_color(other.m_specular_color),
      m_emissive_color(other.m_emissive_color), m_power(other.m_power),
      m_blend_time_left(other.m_blend_time_left), m_anim_blend_time(other.m_anim_blend_time),
      m_anim_flow(other.m_anim_flow)
{
}

cControl::~cControl()
{
    // This class's own hide (derived classes are already gone): leave the draw set, hide the children.
    cControl::onHide();
    leaveDrawSet();
    m_steps.clear();
    // The quads give up their textures here, ahead of the resources the control itself holds.
    m_quad.releaseTexture();
    m_second_quad.releaseTexture();
    for (sQuad& quad : m_quads)
        quad.releaseTexture();
    releaseResources();
}

void cControl::update()
{
    if (!m_is_aniblend)
        return;
    if (m_blend_time_left > 0.0f)
        m_blend_time_left = std::max(0.0f, m_blend_time_left - frameTime());
    // The weight falls from 1 to 0 while the time runs out: with a blend time of 0.2 s and 0.05 s
    // left it is 0.25. A blend time of 0 gives weight 0 instead of a division by zero.
    m_previous_pose_weight = m_anim_blend_time > 0.0f ? m_blend_time_left / m_anim_blend_time : 0.0f;
}

void cControl::load(const iXML& node)
{
    cView::load(node);

    // Depth, AlphaRef, anim_position and AnimFlow start from a fixed default here, so loading a
    // node without them resets them. Position, angle and the other values parsed into their
    // current setting keep it when the attribute is absent.
    float deep = 0.0f;
    parseFloat(deep, node.getAttribute(L"deep"));
    setDeep(deep);

    // Goes through the setter, as depth does, so that child controls already attached shift by the
    // same offset.
    Vector2 position = m_position;
    parseVector2(position, node.getAttribute(L"position"));
    setPosition(position);

    parseVector2(m_size, node.getAttribute(L"size"));
    parseFloat(m_angle, node.getAttribute(L"angle"));
    parseVector2(m_tile, node.getAttribute(L"tile"));

    int alpha_ref = 0;
    parseInt(alpha_ref, node.getAttribute(L"AlphaRef"));
    // Clamped before it is narrowed to a byte; otherwise 256 would wrap to 0.
    m_alpha_ref = std::uint8_t(std::clamp(alpha_ref, 0, 255));

    m_anim_position = 0.0f;
    parseFloat(m_anim_position, node.getAttribute(L"anim_position"));

    parseDXColor(m_color, node.getAttribute(L"color"));
    // Read after the colour, so a separate alpha attribute wins over the alpha inside it.
    parseFloat(m_color.a, node.getAttribute(L"alpha"));

    // Starts from the current flags, so an absent attribute keeps them. The mirror flag is added
    // after the parse and so holds for a tiled picture whatever the attribute said.
    unsigned long render_type = m_render_type;
    parseULong(render_type, node.getAttribute(L"RenderType"));
    m_render_type = unsigned(render_type);
    if (m_tile.x > 0.0f && m_tile.y > 0.0f)
        m_render_type |= RenderFlag::kMirror;

    m_anim_flow = kFlowForward;
    parseUInt(m_anim_flow, node.getAttribute(L"AnimFlow"));

    readFlag(node, L"InverceX", m_inverce_x);
    readFlag(node, L"InverceY", m_inverce_y);
    readFlag(node, L"DoubleAnimRender", m_double_anim_render);
    readFlag(node, L"MultiSprites", m_multi_sprites);
    readDegrees(node, L"pitch", m_pitch);
    readDegrees(node, L"yaw", m_yaw);
    parseVector3(m_scale, node.getAttribute(L"scale"));
    readFlag(node, L"LightingEnable", m_lighting_enable);
    parseInt(m_light_table, node.getAttribute(L"LightTable"));
    parseDXColor(m_ambient_color, node.getAttribute(L"AmbientColor"));
    parseDXColor(m_specular_color, node.getAttribute(L"SpecularColor"));
    parseDXColor(m_emissive_color, node.getAttribute(L"EmissiveColor"));
    parseFloat(m_power, node.getAttribute(L"Power"));
    parseFloat(m_anim_blend_time, node.getAttribute(L"AnimBlendTime"));
    readFlag(node, L"IsAniblend", m_is_aniblend);

    cState::load(node);
    // Most fields above were written without their setters, so the control is marked once for all
    // of them.
    markDirty();
}

void cControl::onShow()
{
    // Joins with the stored depth: a depth set while the control was hidden takes effect in the
    // draw order here.
    joinDrawSet(this, m_deep);
    cView::onShow();
}

void cControl::onHide()
{
    leaveDrawSet();
    cView::onHide();
}

void cControl::onAlphaChanged()
{
    // Vertex colours and materials have the root's view alpha multiplied in, so built ones are
    // stale after a change. A change further up the tree is also caught by rebuild, which compares
    // the root's alpha itself.
    markDirty();
    cView::onAlphaChanged();
}

void cControl::onLookChanged()
{
    markDirty();
}

void cControl::setMesh(iResource* mesh)
{
    if (mesh != m_mesh)
    {
        // A running blend holds a pose made for the old mesh's bones, so it ends with that mesh.
        m_blend_time_left = 0.0f;
        m_previous_pose_weight = 0.0f;
        markDirty();
        // The record names the old mesh until it is built again.
        m_mesh_record.mesh = nullptr;
    }
    replaceMesh(mesh);
}

void cControl::setAnimation(iResource* animation)
{
    if (animation != m_animation)
        markDirty();
    auto* old = dynamic_cast<cAnimation*>(m_animation);
    // Taken from the record, not from m_mesh: until a rebuild has filled the record, as right
    // after setMesh, this is null and the animation is exchanged without a blend.
    const iMesh* mesh = m_mesh_record.mesh;
    if (!m_is_aniblend || !old || !mesh)
    {
        replaceAnimation(animation);
        m_previous_pose_weight = 0.0f;
        return;
    }
    if (!isVisible())
    {
        // Nobody sees a transition on a hidden control, so a running one is dropped and the new
        // animation starts at full weight.
        m_blend_time_left = 0.0f;
        m_previous_pose_weight = 0.0f;
        replaceAnimation(animation);
        return;
    }
    // The old animation's pose a moment after its last evaluation is blended out over AnimBlendTime; an
    // animation of another skeleton cannot be blended with the mesh's bones.
    const std::vector<Matrix4>* bones = mesh->getBones();
    const bool same_skeleton = bones && old->getBoneCount() == bones->size();
    m_blend_time_left = same_skeleton ? m_anim_blend_time : 0.0f;
    m_previous_pose_weight = same_skeleton ? 1.0f : 0.0f;
    old->evaluate(old->getCurrentTime() + 0.01f, bones);
    m_mesh_record.previousPose = old->getBoneMatrices();
    // Comes last because old is the current animation and is read up to the line above.
    replaceAnimation(animation);
}

void cControl::setAngle(float degrees)
{
    if (!change(m_angle, degrees))
        return;
    // noteDrawMove may answer null; the dirty flag alone then brings the new angle in at the next
    // rebuild. When it gives a placement, that has to carry the same angle as the member.
    m_dirty = 1;
    if (sQuadPlacement* placement = noteDrawMove())
        placement->angle = degrees;
}

void cControl::setAlpha(float alpha)
{
    // Alpha is a component of the colour, so a later setColor replaces it too.
    if (change(m_color.a, alpha))
        markDirty();
}

void cControl::setSize(const Vector2& size)
{
    // Only this control changes size; unlike position and depth, the change is not passed to the
    // children.
    if (change(m_size, size))
        markDirty();
}

void cControl::setAlphaRef(std::uint8_t alpha_ref)
{
    if (change(m_alpha_ref, alpha_ref))
        markDirty();
}

void cControl::setAnimPosition(float seconds)
{
    // Stored as given, even below 0 or past the end; the next rebuild brings it into range.
    if (change(m_anim_position, seconds))
        markDirty();
}

void cControl::setTile(const Vector2& tile)
{
    if (change(m_tile, tile))
        markDirty();
}

void cControl::setInverceX(bool mirror)
{
    // The bool is brought to 0 or 1 first, so the comparison is between two values of the same
    // byte type.
    if (change(m_inverce_x, std::uint8_t(mirror ? 1 : 0)))
        markDirty();
}

void cControl::setInverceY(bool mirror)
{
    if (change(m_inverce_y, std::uint8_t(mirror ? 1 : 0)))
        markDirty();
}

void cControl::setDoubleAnimRender(bool on)
{
    if (change(m_double_anim_render, std::uint8_t(on ? 1 : 0)))
        markDirty();
}

void cControl::setMultiSprites(bool on)
{
    if (change(m_multi_sprites, std::uint8_t(on ? 1 : 0)))
        markDirty();
}

void cControl::setColor(const DXColor& color)
{
    if (change(m_color, color))
        markDirty();
}

void cControl::setScale(const Vector3& scale)
{
    if (change(m_scale, scale))
        markDirty();
}

// Yaw and pitch are kept in radians, while the angle of setAngle is in degrees; load converts the
// first two from degrees.
void cControl::setYaw(float radians)
{
    if (change(m_yaw, radians))
        markDirty();
}

void cControl::setPitch(float radians)
{
    if (change(m_pitch, radians))
        markDirty();
}

void cControl::setLightingEnable(bool on)
{
    if (change(m_lighting_enable, std::uint8_t(on ? 1 : 0)))
        markDirty();
}

void cControl::setLightTable(int table)
{
    if (change(m_light_table, table))
        markDirty();
}

void cControl::setAmbientColor(const DXColor& color)
{
    if (change(m_ambient_color, color))
        markDirty();
}

void cControl::setSpecularColor(const DXColor& color)
{
    if (change(m_specular_color, color))
        markDirty();
}

void cControl::setEmissiveColor(const DXColor& color)
{
    if (change(m_emissive_color, color))
        markDirty();
}

void cControl::setPower(float power)
{
    if (change(m_power, power))
        markDirty();
}

void cControl::setPosition(const Vector2& position)
{
    // Children have absolute positions, so they are shifted by the difference, taken before the
    // new value is stored. When the parent goes from x 10 to 15, a child at 12 goes to 17, and its
    // own children follow through the same call. A child that is not a control is passed over,
    // with everything below it.
    const Vector2 offset = position - m_position;
    forEachChild(
        [&](cView* child)
        {
            if (auto* control = dynamic_cast<cControl*>(child))
            {
                control->setPosition(control->getPosition() + offset);
                control->markDirty();
            }
        });
    m_position = position;
    m_dirty = 1;
    if (sQuadPlacement* placement = noteDrawMove())
        placement->position = position;
}

unsigned cControl::getFrame() const
{
    // A frame count of 0 is treated as 1, so there is a frame to show and frames - 1 cannot wrap
    // round.
    const unsigned frames = std::max(m_frames_count, 1u);
    const float length = m_anim_length;
    const float t = m_anim_position;
    if (t >= length)
        return frames - 1;
    // Before the start (or no time at all): the first frame.
    if (!(t > 0.0f))
        return 0;
    // With 8 frames over 2 s, a time of 0.6 s gives 0.6 / 2 * 8 = 2.4, so frame 2. A length of 0
    // never gets this far, as the tests above have returned by then. Rounding can lift a time just
    // below the end to the frame count itself, hence the limit in the next line.
    const float frame = std::trunc(t / length * float(frames));
    return frame >= float(frames) ? frames - 1 : unsigned(frame);
}

void cControl::setFrame(unsigned frame)
{
    // Asking for the frame already shown keeps the time inside it, so the animation is not set
    // back to the start of that frame.
    if (frame == getFrame())
        return;
    const float length = m_anim_length;
    const unsigned frames = std::max(m_frames_count, 1u);
    // Puts the time at the start of the frame: frame 3 of 8 over 2 s stands at 0.75 s. A frame
    // number past the count ends at the full length, which getFrame reads as the last frame.
    m_anim_position = length > 0.0f ? std::clamp(length * float(frame) / float(frames), 0.0f, length) : 0.0f;
    markDirty();
}

void cControl::setDeep(float deep)
{
    // Child controls keep their distance in depth: when this one goes from 5 to 8, a child at 4
    // goes to 7.
    const float offset = deep - m_deep;
    forEachChild(
        [&](cView* child)
        {
            if (auto* control = dynamic_cast<cControl*>(child))
            {
                control->setDeep(control->getDeep() + offset);
                control->markDirty();
            }
        });
    // A shown control joins again to be sorted by its new depth; a hidden one only stores it, and
    // onShow joins with it.
    if (isVisible() && isInDrawSet())
        joinDrawSet(this, deep);
    m_deep = deep;
    markDirty();
}

bool cControl::containsPoint(const Vector2& point) const
{
    // The point is turned instead of the rectangle. For a control 100 wide and 20 high at 90
    // degrees, a point 40 straight above or below the centre comes out 40 to the side, which is
    // within the half width of 50.
    Vector2 d = point - m_position;
    if (m_angle != 0.0f)
    {
        const float a = m_angle * kDegreesToRadians;
        const float c = std::cos(a);
        const float s = std::sin(a);
        d = Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    // Points on the edge count as inside, and the absolute values let a control with a negative
    // size be hit as well.
    return std::fabs(d.x) <= std::fabs(m_size.x) / 2.0f && std::fabs(d.y) <= std::fabs(m_size.y) / 2.0f;
}

void cControl::normaliseAnimPosition()
{
    const float length = m_anim_length;
    float t = m_anim_position;
    if (!(length > 0.0f) || !std::isfinite(length) || std::isnan(t))
    {
        // No length to wrap by (or no time at all): the animation stands at its start.
        t = 0.0f;
    }
    else
    {
        // An infinite time cannot be wrapped and goes to the nearer end, as in a look that does
        // not loop. With a looping length of 2, a time of 5 becomes 5 - 2 * 2 = 1 and a time of
        // -0.5 becomes -0.5 + 2 = 1.5. A time equal to the length is kept and shows the last
        // frame.
        const bool wrap = m_anim_loop && std::isfinite(t);
        if (t > length)
            t = wrap ? t - length * std::trunc(t / length) : length;
        if (t < 0.0f)
            t = wrap ? t - length * (std::trunc(t / length) - 1.0f) : 0.0f;
    }
    m_anim_position = t;
}

void cControl::rebuild()
{
    // Compared with the value of the last build, since the root's alpha can change without this
    // control being marked dirty.
    const float root_alpha = getRootAlpha();
    if (!m_dirty && root_alpha == m_built_root_alpha)
        return;

    const float length = m_anim_length;
    // A look without a length is a still picture: it has no end to reach.
    if (length > 0.0f && length < m_anim_position && !m_anim_loop)
        onAnimationEnd();
    // Has to follow the end test, which needs a time still past the length. The frame choice and
    // the mesh time below rely on the range it sets.
    normaliseAnimPosition();

    if (m_mesh)
    {
        buildMeshRecord();
    }
    else
    {
        const unsigned frame = getFrame();
        if (m_double_anim_render)
        {
            const unsigned frames = std::max(m_frames_count, 1u);
            // Two neighbouring frames are cross-faded. With 4 frames over 1 s each lasts 0.25 s; a
            // time of 0.3 s is frame 1 with progress 0.2, which gives it weight 1 and the next
            // frame 0.4. The first stays full up to the middle and the second is full from there
            // on, so one of the two is at full weight at any moment.
            const float frame_time = length / float(frames);
            float progress =
                frame_time > 0.0f ? (m_anim_position - float(frame) * frame_time) / frame_time : 0.0f;
            progress = std::clamp(progress, 0.0f, 1.0f);
            buildSpriteQuad(m_quad, frame, std::min(2.0f * (1.0f - progress), 1.0f));
            // The last frame fades into the first in a loop, otherwise into itself.
            unsigned next = frame + 1;
            if (next >= frames)
                next = m_anim_loop ? 0 : frames - 1;
            buildSpriteQuad(m_second_quad, next, std::min(2.0f * progress, 1.0f));
        }
        else if (m_multi_sprites)
        {
            buildMultiSprites(m_quads, frame, 1.0f);
        }
        else
        {
            buildSpriteQuad(m_quad, frame, 1.0f);
        }
    }
    m_built_root_alpha = root_alpha;
    m_dirty = 0;
}

RectF cControl::frameTextureRect(unsigned frame, bool tiled) const
{
    const unsigned columns = std::max(m_anim_columns, 1u);
    const unsigned rows = std::max(m_anim_rows, 1u);
    // Most looks are one cell: its divisions by 1 are left out (they change nothing), as they cost a
    // particle more than the rest of its texture rectangle.
    const unsigned column = columns == 1 ? 0 : frame % columns;
    // Frames are numbered along the rows: with 4 columns, frame 6 is column 2 of row 1.
    const unsigned row = columns == 1 ? frame : frame / columns;

    // The picture's extent in texture coordinates.
    Vector2 origin(0.0f, 0.0f);
    Vector2 extent(1.0f, 1.0f);
    const bool region =
        m_atlas_index != -1 && m_picture && m_picture->getImageWidth() > 0 && m_picture->getImageHeight() > 0;
    if (region)
    {
        // The region is given in pixels: an x of 64 in a picture 256 wide becomes 0.25. A region
        // takes precedence over tiling, whose coordinates would run out of it into the rest of the
        // picture.
        const float width = float(m_picture->getImageWidth());
        const float height = float(m_picture->getImageHeight());
        origin = Vector2(m_atlas_region.x / width, m_atlas_region.y / height);
        extent = Vector2(m_atlas_region.width / width, m_atlas_region.height / height);
    }
    else if (tiled && m_tile.x > 0.0f && m_tile.y > 0.0f)
    {
        // The tile is the size of one repeat on the screen: a control 256 wide with a tile of 64
        // spans 4 picture widths.
        extent = Vector2(m_size.x / m_tile.x, m_size.y / m_tile.y);
    }

    const float cell_width = columns == 1 ? extent.x : extent.x / float(columns);
    const float cell_height = rows == 1 ? extent.y : extent.y / float(rows);
    const float u = origin.x + float(column) * cell_width;
    const float v = origin.y + float(row) * cell_height;
    RectF cell(u, v, u + cell_width, v + cell_height);
    // Only the edges of the chosen cell are exchanged, so a mirrored control still shows the same
    // frame.
    if (m_inverce_x)
        std::swap(cell.left, cell.right);
    if (m_inverce_y)
        std::swap(cell.top, cell.bottom);
    return cell;
}

// Flattened: the texture rectangle, handed back through the stack, otherwise costs the quad a stalled
// reload of what was just stored, and every particle builds its quad every frame.
[[gnu::flatten]] void cControl::buildSpriteQuad(sQuad& quad, unsigned frame, float weight)
{
    const RectF cell = frameTextureRect(frame, true);
    quad.u0 = cell.left;
    quad.v0 = cell.top;
    quad.u1 = cell.right;
    quad.v1 = cell.bottom;

    quadPlacement().placeCorners(quad.corner);
    // The three alphas are multiplied and the colour channels left alone: 0.8 under a root at 0.5
    // with weight 1 gives 0.4. The product is fixed in the vertices, which is why a change of
    // alpha needs a rebuild.
    const std::uint32_t color =
        DXColor(m_color.r, m_color.g, m_color.b, m_color.a * getRootAlpha() * weight).toARGB();
    for (sQuadCorner& corner : quad.corner)
        corner.color = color;
}

void cControl::buildMultiSprites(std::vector<sQuad>& quads, unsigned frame, float weight)
{
    // The list ends with exactly one quad: an empty list gets one, and a longer list is cut from
    // the back, each quad giving up its texture before it goes.
    if (quads.empty())
        quads.emplace_back();
    while (quads.size() > 1)
    {
        quads.back().releaseTexture();
        quads.pop_back();
    }
    buildSpriteQuad(quads.front(), frame, weight);
}

void cControl::invalidate(bool now)
{
    markDirty();
    if (now)
        rebuild();
}

const sQuad& cControl::getVertices()
{
    // The reference returned points into the control, so a later rebuild changes what it shows.
    rebuild();
    if (m_multi_sprites && !m_quads.empty())
        return m_quads.front();
    return m_quad;
}

const std::vector<sQuad>& cControl::getSpriteList()
{
    rebuild();
    return m_quads;
}

namespace
{

// Whether the two quads make the same vertices: the kept copy of one serves for the other.
bool sameSprite(const sQuad& a, const sQuad& b)
{
    // Exact comparison is intended: a kept copy serves only for identical vertices. The quads'
    // textures are not compared, as drawSpriteList passes the control's picture for the whole list
    // and checks that itself.
    for (int c = 0; c < 4; ++c)
        if (a.corner[c].x != b.corner[c].x || a.corner[c].y != b.corner[c].y || a.corner[c].color != b.corner[c].color)
            return false;
    return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.subdivisions == b.subdivisions &&
           a.shader == b.shader && a.constants == b.constants;
}

} // namespace

void cControl::drawSpriteList(iGraphics& graphics)
{
    const std::vector<sQuad>& quads = getSpriteList();
    cTexture* picture = getPicture();
    const unsigned flags = getRenderType();
    const std::uint8_t alpha_ref = getAlphaRef();
    // Drawn anew when the draw pass keeps nothing (to compare what kept quads give with it).
    if (!cViewRegistry::get().isKeepingQuads())
    {
        for (const sQuad& quad : quads)
            graphics.drawQuad(quad, picture, flags, alpha_ref);
        // This drawing bypassed the kept quads, so they are declared incomplete and the next
        // keeping pass builds them anew.
        if (m_kept_sprites)
            m_kept_sprites->whole = false;
        return;
    }
    // The kept run is reused only if the last keeping was complete and the picture, flags, alpha
    // reference and every quad are the same as then.
    sKeptSprites* kept = m_kept_sprites.get();
    if (kept && kept->whole && kept->picture == picture && kept->flags == flags && kept->alpha_ref == alpha_ref &&
        std::equal(quads.begin(), quads.end(), kept->drawn.begin(), kept->drawn.end(), sameSprite))
    {
        // The answer is how many entries were queued from the front. With 5 quads and an answer of
        // 3, the loop below draws numbers 3 and 4, so the list keeps its order and nothing is
        // drawn twice.
        const std::size_t queued = graphics.drawRetainedQuads(kept->run.data(), kept->run.size());
        if (queued == kept->run.size())
            return;
        // The renderer changed since they were kept (its placement, its textures): the rest are built
        // again, and the whole list is kept anew at its next drawing.
        for (std::size_t i = queued; i < quads.size(); ++i)
            graphics.drawQuad(quads[i], picture, flags, alpha_ref);
        kept->whole = false;
        return;
    }
    if (!kept)
    {
        m_kept_sprites = std::make_unique<sKeptSprites>();
        kept = m_kept_sprites.get();
    }
    // Resizing may move the elements, so every pointer in run is set again in the loop below.
    kept->kept.resize(quads.size());
    kept->run.resize(quads.size());
    bool whole = true;
    for (std::size_t i = 0; i < quads.size(); ++i)
    {
        graphics.drawQuadKept(quads[i], picture, flags, alpha_ref, kept->kept[i]);
        kept->run[i] = sRetainedDraw{&kept->kept[i], nullptr};
        // A quad the renderer would not keep (see-through, shaded) is built at every drawing.
        whole = whole && kept->kept[i].stamp != 0;
    }
    kept->whole = whole;
    if (whole)
    {
        // Copied only for a complete list, as the comparison above looks at these values only when
        // whole is set.
        kept->drawn = quads;
        kept->picture = picture;
        kept->flags = flags;
        kept->alpha_ref = alpha_ref;
    }
}

namespace
{
// The number of the logic frame whose view passes are running, 0 outside them.
std::uint64_t g_animation_frame = 0;
// Only counts upwards, so each frame gets a number of its own and 0 stays free for "outside the
// passes".
std::uint64_t g_animation_frames_begun = 0;
} // namespace

void cControl::beginAnimationFrame() { g_animation_frame = ++g_animation_frames_begun; }

void cControl::endAnimationFrame() { g_animation_frame = 0; }

void cControl::advanceAnimation(float dt)
{
    // During the view passes a second call in the same frame adds nothing, so a control reached
    // twice does not run at double speed. Outside them every call counts.
    if (g_animation_frame != 0)
    {
        if (m_anim_advanced_frame == g_animation_frame)
            return;
        m_anim_advanced_frame = g_animation_frame;
    }
    // Remembered before the flow is changed, so the turn below is decided by the direction this
    // step moved in.
    const bool forward = (m_anim_flow & kFlowForward) != 0;
    if (forward)
        m_anim_position += dt;
    else if (m_anim_flow & kFlowBackward)
        m_anim_position -= dt;

    // The overshoot is reflected at the end and the direction reversed: with a length of 2, a time
    // of 2.1 becomes 1.9 running backward, and -0.1 becomes 0.1 running forward. Without this flag
    // the time is left out of range for rebuild to wrap or clamp.
    if (m_anim_flow & kFlowBackAndForth)
    {
        if (forward && m_anim_length < m_anim_position)
        {
            m_anim_flow = (m_anim_flow & ~kFlowForward) | kFlowBackward;
            m_anim_position = 2.0f * m_anim_length - m_anim_position;
        }
        else if ((m_anim_flow & kFlowBackward) && m_anim_position < 0.0f)
        {
            m_anim_position = -m_anim_position;
            m_anim_flow = (m_anim_flow & ~kFlowBackward) | kFlowForward;
        }
    }
    markDirty();
}

float cControl::getRootAlpha() const
{
    // Only the topmost view's alpha counts; those of the views in between are not multiplied in
    // here.
    const cView* root = this;
    while (root->getParent())
        root = root->getParent();
    return root->getViewAlpha();
}

void cControl::addStep(Step step)
{
    // An empty step is dropped, so runSteps can call each one without a test.
    if (step)
        m_steps.push_back(std::move(step));
}

void cControl::runSteps(cPicture& picture)
{
    // Steps appended while the walk runs (a step that shows the picture again) wait for the next walk.
    std::size_t count = m_steps.size();
    // The iterator is held while a step runs, so m_steps has to be a container whose iterators
    // survive an append, as a std::list is and a std::vector is not. A step that answers true is
    // finished and removed; one that answers false runs again in the next walk.
    auto it = m_steps.begin();
    while (count-- > 0 && it != m_steps.end())
    {
        if ((*it)(picture))
            it = m_steps.erase(it);
        else
            ++it;
    }
}

void cControl::buildMeshRecord()
{
    sMeshDrawRecord& record = m_mesh_record;
    // The casts give null for a resource of another kind; without a mesh, getMeshRecord then hands
    // out no record.
    record.mesh = dynamic_cast<iMesh*>(m_mesh);
    record.animation = dynamic_cast<cAnimation*>(m_animation);
    record.texture = getPicture();
    record.time = 0.0f;
    // Scales the control's time to the animation's own duration: position 0.5 of length 2 in an
    // animation lasting 4 gives time 1. Without a length the pose stays at time 0.
    if (record.animation && m_anim_length > 0.0f)
        record.time = record.animation->getDuration() * m_anim_position / m_anim_length;
    record.world = getMeshWorld();
    record.lighting = m_lighting_enable;
    // A negative table number names no table: the mesh is drawn unlit.
    record.lightTable = m_light_table < 0 ? ~0u : static_cast<unsigned>(m_light_table);
    const float root_alpha = getRootAlpha();
    // Works on a copy, so the control's own colours keep their alpha and repeated builds do not
    // fade them further.
    const auto faded = [root_alpha](DXColor color)
    {
        color.a *= root_alpha;
        return color;
    };
    record.material.diffuse = faded(m_color);
    record.material.ambient = faded(m_ambient_color);
    record.material.specular = faded(m_specular_color);
    record.material.emissive = faded(m_emissive_color);
    record.material.power = m_power;
}

sMeshDrawRecord* cControl::getMeshRecord()
{
    rebuild();
    // A record that names no mesh, or another one than the control now holds, is not handed out.
    if (!m_mesh_record.mesh || m_mesh_record.mesh != m_mesh)
        return nullptr;
    // The blend weight falls every frame without making the control dirty.
    m_mesh_record.previousPoseWeight = m_previous_pose_weight;
    return &m_mesh_record;
}

Matrix4 cControl::getMeshWorld() const
{
    // The order matters: the flip of y and z comes first and the move to the position last, with
    // the depth as z, so the turns go round the mesh's own origin and not round that of the
    // screen.
    Matrix4 world = Matrix4::scaling(Vector3(1.0f, -1.0f, -1.0f));
    world = Matrix4::multiply(world, Matrix4::scaling(m_scale));
    world = Matrix4::multiply(world, Matrix4::rotationAxis(Vector3(0.0f, 1.0f, 0.0f), -m_yaw));
    world = Matrix4::multiply(world, Matrix4::rotationAxis(Vector3(1.0f, 0.0f, 0.0f), -m_pitch));
    return Matrix4::multiply(world, Matrix4::translation(Vector3(m_position.x, m_position.y, m_deep)));
}

namespace
{

// drawView, keeping a plain quad in `kept` when it is given; true when it kept one.
bool drawControl(cControl& control, sRetainedQuad* kept)
{
    iGraphics* graphics = iGraphics::getInstance();
    if (!graphics)
        return false;

    if (control.getType() == 5)
    {
        // A particle effect: drawn only while enabled and running.
        if (control.isEnabled())
            if (sPyroDrawRecord* record = control.getParticleRecord())
                graphics->drawParticles(record);
        return false;
    }

    if (control.getMesh())
    {
        control.rebuild();
        if (sMeshDrawRecord* record = control.getMeshRecord())
            graphics->drawModel(record, control.getRenderType(), control.getAlphaRef());
        return false;
    }

    cTexture* picture = control.getPicture();
    if (control.getMultiSprites())
    {
        control.drawSpriteList(*graphics);
        return false;
    }

    // getVertices rebuilds when needed, so the second quad must be fetched after it to belong to
    // the same build.
    const sQuad& quad = control.getVertices();
    if (control.getDoubleAnimRender())
    {
        graphics->drawQuad(quad, picture, control.getRenderType(), control.getAlphaRef());
        graphics->drawQuad(control.getSecondQuad(), picture, control.getRenderType(), control.getAlphaRef());
        return false;
    }
    if (!kept)
    {
        graphics->drawQuad(quad, picture, control.getRenderType(), control.getAlphaRef());
        return false;
    }
    graphics->drawQuadKept(quad, picture, control.getRenderType(), control.getAlphaRef(), *kept);
    // Stamp 0 means the renderer kept nothing, so the caller must not count on reusing the quad.
    return kept->stamp != 0;
}

} // namespace

void drawView(cControl& control)
{
    drawControl(control, nullptr);
}

bool drawViewKeeping(cControl& control, sRetainedQuad& kept)
{
    return control.drawKeeping(kept);
}

bool cControl::drawKeeping(sRetainedQuad& kept)
{
    // Only for a class that draws exactly as this one (mayKeepQuad): the calls below need not go through
    // the virtual table, since such a class overrides none of them.
    if (m_mesh || m_multi_sprites || m_double_anim_render || !mayKeepQuad())
        return drawControl(*this, &kept);
    iGraphics* graphics = iGraphics::getInstance();
    if (!graphics)
        return false;
    // The members are read directly below, so the build that getVertices would have done has to be
    // made here first.
    cControl::rebuild();
    graphics->drawQuadKept(m_quad, m_picture, m_render_type, m_alpha_ref, kept);
    return kept.stamp != 0;
}

void cControl::copyAppearance(const cControl& other)
{
    assign(other);
    m_angle = other.m_angle;
    // Of the colour only the alpha is taken; red, green and blue stay this control's own, as do
    // the tile and the blend settings.
    m_color.a = other.m_color.a;
    m_size = other.m_size;
    m_render_type = other.m_render_type;
    m_anim_position = other.m_anim_position;
    m_inverce_x = other.m_inverce_x;
    m_inverce_y = other.m_inverce_y;
    m_pitch = other.m_pitch;
    m_yaw = other.m_yaw;
    m_scale = other.m_scale;
    m_lighting_enable = other.m_lighting_enable;
    m_light_table = other.m_light_table;
    m_ambient_color = other.m_ambient_color;
    m_specular_color = other.m_specular_color;
    m_emissive_color = other.m_emissive_color;
    m_power = other.m_power;
    m_anim_flow = other.m_anim_flow;
    // Position and depth through the setters, so that children and the draw order follow.
    setPosition(other.m_position);
    setDeep(other.m_deep);
    // The fields were written past their setters, so the control is marked here for all of them.
    markDirty();
}

} // namespace Engine
