#include "tests/support/BubbleClearance.h"

#include <algorithm>
#include <sstream>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cPicture.h"
#include "game/farm/cFieldTip.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/ProgramRoad.h"

namespace test
{

namespace
{

const platform::gpu::RecordingDevice* recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<const platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

platform::gpu::TextureId textureOf(const Engine::cControl& control)
{
    const Engine::cTexture* picture = control.getPicture();
    return picture ? picture->getDeviceTexture() : 0;
}

// The quads of the latest frame drawn with the texture.
std::vector<RectF> quadsWith(platform::gpu::TextureId texture)
{
    std::vector<RectF> quads;
    const platform::gpu::RecordingDevice* device = recordingDevice();
    if (!device || texture == 0 || device->draws().empty())
        return quads;
    const int frame = device->draws().back().frame;
    for (const auto& draw : device->draws())
    {
        if (draw.frame != frame || draw.call.texture != texture)
            continue;
        for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
        {
            RectF quad;
            if (visibleQuadBounds(draw.vertices, first, quad))
                quads.push_back(quad);
        }
    }
    return quads;
}

std::string text(const RectF& r)
{
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

} // namespace

RectF screenRectOf(const Engine::cControl& control)
{
    return BubblePlacement::drawnRect(control);
}

std::vector<RectF> drawnQuadsOf(const Engine::cControl& control)
{
    return quadsWith(textureOf(control));
}

namespace
{

// The corner of the arrow's quad its picture points to.
Vector2 pointedCorner(const RectF& quad, const Engine::cPicture& arrow)
{
    // The picture points to its top right; mirrored, to the left or down.
    return Vector2(arrow.getInverceX() ? quad.left : quad.right, arrow.getInverceY() ? quad.bottom : quad.top);
}

// Whether the arrow's quad lies on its target with its head alone: on a control's picture (where a click
// reaches it) with no more than its head, on a point of the screen with its head round the spot.
bool headMarks(const RectF& quad, const Engine::cControl* target, const RectF& spot, const Engine::cPicture& arrow)
{
    if (target)
    {
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        return BubblePlacement::onlyArrowHeadOn(*target, quad, arrow.getInverceX(), arrow.getInverceY(),
                                                tutorial->getCommonTooltip().getArrowCells(),
                                                cCommonTooltip::kArrowHeadReach);
    }
    constexpr float kHead = cCommonTooltip::kArrowTipInset + cCommonTooltip::kTipDepth + 1.0f;
    const Vector2 corner = pointedCorner(quad, arrow);
    const RectF head(corner.x - kHead, corner.y - kHead, corner.x + kHead, corner.y + kHead);
    return head.contains(spot.center());
}

} // namespace

bool drawnArrowTip(Vector2& tip)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial)
        return false;
    const Engine::cPicture& arrow = *tutorial->getCommonTooltip().getArrow();
    const std::vector<RectF> quads = quadsWith(textureOf(arrow));
    if (quads.size() != 1)
        return false;
    const Vector2 corner = pointedCorner(quads.front(), arrow);
    const float inset = cCommonTooltip::kArrowTipInset;
    tip = Vector2(arrow.getInverceX() ? corner.x + inset : corner.x - inset,
                  arrow.getInverceY() ? corner.y - inset : corner.y + inset);
    return true;
}

::testing::AssertionResult tutorialBubbleLeavesClear(std::vector<sSeenArea> areas)
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return ::testing::AssertionFailure() << "no step shows";
    const cCommonTooltip& bubble = tutorial->getCommonTooltip();
    RectF target;
    const bool has_target = bubble.getTargetArea(target);
    if (has_target)
        areas.push_back({"the step's target", target});
    const Engine::cView* pointed = bubble.getTarget();
    const auto* target_control =
        has_target && Engine::cView::exists(pointed) ? dynamic_cast<const Engine::cControl*>(pointed) : nullptr;
    // A bubble that points at a point of the screen has no control as its target area.
    if (target_control && !(screenRectOf(*target_control) == target))
        target_control = nullptr;
    // A frame drawn with the bubble on screen.
    ProgramRoad::forgetDrawnFrames();
    const platform::gpu::RecordingDevice* device = recordingDevice();
    if (!device)
        return ::testing::AssertionFailure() << "no recording device";
    ProgramRoad::runUntil([&] { return !device->draws().empty(); }, 1.0f);

    struct sDrawn
    {
        const char* name;
        platform::gpu::TextureId texture;
    };
    std::vector<sDrawn> drawn{{"the bubble", textureOf(*bubble.getTooltipImage())},
                              {"the face", textureOf(*bubble.getPersonage())},
                              {"the arrow", textureOf(*bubble.getArrow())}};
    if (const cFieldTip* tip = cFieldTip::getInstance(); tip && tip->isVisible())
        drawn.push_back({"the plot tip", textureOf(*tip->getBody())});
    const int step = tutorial->getCurrentStep();
    std::ostringstream failures;
    bool bubble_seen = false;
    for (const sDrawn& piece : drawn)
    {
        const std::vector<RectF> quads = quadsWith(piece.texture);
        bubble_seen = bubble_seen || (piece.texture == drawn.front().texture && !quads.empty());
        const bool arrow = piece.texture == textureOf(*bubble.getArrow());
        for (const RectF& quad : quads)
            for (const sSeenArea& area : areas)
                if (BubblePlacement::overlaps(quad, area.area) &&
                    !(arrow && has_target && area.area == target && headMarks(quad, target_control, target, *bubble.getArrow())))
                    failures << "\n  " << piece.name << " " << text(quad) << " covers " << area.name << " "
                             << text(area.area);
    }
    if (!bubble_seen)
        return ::testing::AssertionFailure() << "step " << step << ": the bubble was not drawn";
    if (!failures.str().empty())
        return ::testing::AssertionFailure() << "step " << step << ":" << failures.str();
    return ::testing::AssertionSuccess();
}

} // namespace test
