#include "game/tutorial/cCommonTooltip.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <optional>
#include <tuple>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/simulation/GameRules.h"
#include "game/tutorial/SeenPicture.h"
#include "game/tutorial/TutorialFile.h"
#include "game/play/cGame.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

const Engine::cControl* liveControl(const Engine::cView* view)
{
    return view && Engine::cView::exists(view) ? dynamic_cast<const Engine::cControl*>(view) : nullptr;
}

} // namespace

cCommonTooltip::cCommonTooltip(Engine::cView* parent)
    : Engine::cView(parent), m_image(new Engine::cPicture(this)), m_personage(new Engine::cPicture(m_image)),
      m_continue(new Engine::cTextAnimButton(m_image)), m_text(new Engine::cMultilineText(m_image)),
      m_arrow(new Engine::cPicture(m_image))
{
    m_continue->setClickCallback(&cCommonTooltip::onContinueClick);
}

cCommonTooltip::~cCommonTooltip() = default;

bool cCommonTooltip::loadLayout() { return loadLayoutFrom(TutorialFile::kCommonTooltip); }

bool cCommonTooltip::loadLayoutFrom(const char* file)
{
    m_layout_file = file;
    return loadLayoutFile(file, [this](const Engine::iXML& root) { load(root); });
}

void cCommonTooltip::load(const Engine::iXML& root)
{
    Engine::cView::load(root);
    Engine::loadChild(root, "TooltipImage", *m_image);
    Engine::loadChild(root, "PersonageImage", *m_personage);
    Engine::loadChild(root, "Text", *m_text);
    Engine::loadChild(root, "ContinueButton", *m_continue);
    Engine::loadChild(root, "Arrow", *m_arrow);
    loadArrowCells(root);
    const std::string file = m_layout_file;
    TutorialFile::readVector2(root, L"BorderMargin", m_border_margin, file);
    TutorialFile::readVector2(root, L"ArrowOffset", m_arrow_offset, file);
    TutorialFile::readVector2(root, L"PointedOffset", m_pointed_offset, file);
    m_text_position = m_text->getPosition();
    m_button_position = m_continue->getPosition();
    m_layout_multiplier = m_text->getMultiplier();
    m_layout_interlinear = m_text->getInterlinear();
    Engine::iXML* list = nullptr;
    if (root.getChild("PersonageImageList", list) && list)
    {
        m_looks.clear();
        for (std::size_t n = 0; n < list->getChildCount(); ++n)
        {
            auto look = std::make_unique<Engine::cState>();
            Engine::iXML* row = nullptr;
            if (list->getChildAt(n, row) && row)
                look->load(*row);
            m_looks.push_back(std::move(look));
        }
    }
}

void cCommonTooltip::loadArrowCells(const Engine::iXML& root)
{
    m_arrow_cells.clear();
    Engine::iXML* arrow = nullptr;
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    if (!graphics || !root.getChild("Arrow", arrow) || !arrow)
        return;
    const std::string picture = wideToUtf8(arrow->getAttribute(L"Picture"));
    // Without them the arrow's whole square counts as its picture, which only makes its aim stricter.
    if (!picture.empty())
        graphics->loadHitMask(picture, m_arrow_cells);
}

void cCommonTooltip::setTextMult(float multiplier)
{
    m_text->setMultiplier(multiplier == -1.0f ? m_layout_multiplier : multiplier);
}

void cCommonTooltip::setTextInterlinear(float interlinear)
{
    m_text->setInterlinear(interlinear == -1.0f ? m_layout_interlinear : interlinear);
}

void cCommonTooltip::setSmiley(int smiley)
{
    if (smiley < 0 || static_cast<std::size_t>(smiley) >= m_looks.size())
    {
        Engine::logUiError("Tutorial tooltip: the face " + std::to_string(smiley) + " is not among its " +
                           std::to_string(m_looks.size()) + " personage looks; the current face is kept.");
        return;
    }
    if (smiley == m_smiley)
        return;
    m_smiley = smiley;
    m_personage->assign(*m_looks[static_cast<std::size_t>(smiley)]);
}

void cCommonTooltip::placeBubble(const Vector2& tooltip_position, const Vector2& personage_offset, float personage_x)
{
    if (tooltip_position == Vector2() && personage_offset == Vector2())
    {
        m_anchor = m_image->getPosition();
        return;
    }
    m_anchor = tooltip_position;
    m_image->setPosition(tooltip_position);
    m_personage->setPosition(Vector2(personage_x, tooltip_position.y + personage_offset.y));
}

void cCommonTooltip::startup(const std::wstring& text, int smiley, const Vector2& personage_offset,
                             const Vector2& tooltip_position, int type, Engine::cView* target,
                             const Vector2& point, const tStepCondition& condition, bool point_at_control)
{
    if (type == TOOLTIP_ACTION && !condition)
        throw "cCommonTooltip::startup with type TOOLTIP_ACTION: invalid pointer";
    m_type = type;
    m_text->setText(text, true);
    m_text->relayout();

    // The bubble is as large as its text plus the margins around it.
    const Vector2 size = m_text->getTextSize();
    const Vector2 low = m_text_position - size * 0.5f;
    const Vector2 high = m_text_position + size * 0.5f;
    const float half_width = std::max(std::fabs(low.x), std::fabs(high.x)) + m_border_margin.x;
    float half_height = std::max(std::fabs(low.y), std::fabs(high.y)) + m_border_margin.y;

    setSmiley(smiley);
    if (type == kInformation)
    {
        half_height += m_continue->getSize().y / 2.0f;
        m_arrow->show();
        m_continue->show();
    }
    else if (type == TOOLTIP_ACTION)
    {
        m_arrow->show();
        m_continue->hide();
    }
    else
    {
        m_arrow->hide();
        m_continue->hide();
    }
    m_image->setSize(Vector2(2.0f * half_width, 2.0f * half_height + m_border_margin.y));

    if (type == kInformation || type == TOOLTIP_ACTION)
    {
        m_point_at_control = point_at_control;
        m_target = target;
        const Engine::cControl* control = liveControl(target);
        m_aim_at_target = control && (point_at_control || point == Vector2());
        m_aims = control || point != Vector2();
        if (point != Vector2())
            m_pointed_point = point;
        else if (control)
            m_pointed_point = control->getPosition();
    }
    m_condition = condition;
    m_clear_areas = std::move(m_keep_clear);
    m_keep_clear.clear();
    m_with_target = std::move(m_with_target_next);
    m_with_target_next.clear();
    chooseAim();
    // An arrow that aims at nothing would point wherever the last step left it.
    if (type == kInformation && !m_aims)
        m_arrow->hide();

    // The bubble moves out of the way of what it points at; the target stays where it is.
    const Vector2 place = tooltip_position == Vector2() && personage_offset == Vector2()
                              ? tooltip_position
                              : clearPlace(tooltip_position, personage_offset, half_width);
    placeBubble(place, personage_offset, personageX(place, personage_offset, half_width));
    arrange();
    open();
}

float cCommonTooltip::personageX(const Vector2& place, const Vector2& personage_offset, float half_width) const
{
    return personage_offset.x >= 0.0f ? place.x + half_width + personage_offset.x
                                      : place.x - half_width + personage_offset.x;
}

bool cCommonTooltip::getTargetArea(RectF& area) const
{
    if (m_type != kInformation && m_type != TOOLTIP_ACTION)
        return false;
    if (const Engine::cControl* control = liveControl(m_target); control && m_aim_at_target)
    {
        area = BubblePlacement::drawnRect(*control);
        return true;
    }
    if (!m_aims || m_point_at_control || m_pointed_point == Vector2())
        return false;
    // A point on the screen: the spot the arrow's tip marks.
    constexpr float kSpot = 4.0f;
    area = RectF(m_pointed_point.x - kSpot, m_pointed_point.y - kSpot, m_pointed_point.x + kSpot,
                 m_pointed_point.y + kSpot);
    return true;
}

bool cCommonTooltip::arrowAim(Vector2& aim, Vector2& offset, Vector2& side) const
{
    aim = m_pointed_point;
    offset = m_arrow_offset;
    const Engine::cControl* control = liveControl(m_target);
    if (m_point_at_control)
    {
        aim = control ? control->getPosition() : Vector2();
        offset = m_pointed_point;
    }
    if (aim == Vector2())
        return false;
    // The arrow comes from the side of the screen's middle its target is on.
    side = Vector2(aim.x <= kScreenMiddleX ? 1.0f : -1.0f, aim.y <= kScreenMiddleY ? 1.0f : -1.0f);
    if (!control || !m_aim_at_target)
    {
        // A point on the screen: the tip ends its bob on it.
        if (!m_point_at_control)
            aim = aimForTipAt(aim, offset, side);
        return true;
    }
    if (!m_aim_chosen)
        return true;
    // Its tip ends on the target's picture where chooseAim put it, following the target as it moves.
    side = m_aim_side;
    aim = aimForTipAt(BubblePlacement::drawnRect(*control).center() + m_tip_from_centre, offset, side);
    return true;
}

Vector2 cCommonTooltip::aimForTipAt(const Vector2& point, const Vector2& offset, const Vector2& side) const
{
    // At the end of its bob the arrow's centre lies the shaft left after the pointed offset and the bob
    // short of the aim, and its tip half the picture less the tip's inset beyond the centre.
    const float reach = offset.length();
    const Vector2 travel = reach > 0.0f ? offset * (kArrowTravel / reach) : Vector2();
    const Vector2 half = m_arrow->getSize() * 0.5f;
    const Vector2 inset(std::min(kArrowTipInset, half.x), std::min(kArrowTipInset, half.y));
    const Vector2 beyond = offset - m_pointed_offset - travel - half + inset;
    return Vector2(point.x + side.x * beyond.x, point.y + side.y * beyond.y);
}

void cCommonTooltip::arrowTrack(const Vector2& aim, const Vector2& offset, const Vector2& side, Vector2& base,
                                Vector2& step) const
{
    const Vector2 tip(aim.x + side.x * m_pointed_offset.x, aim.y + side.y * m_pointed_offset.y);
    base = Vector2(tip.x - side.x * offset.x, tip.y - side.y * offset.y);
    // An arrow whose base is its tip has no direction: it stands still instead of bobbing.
    const Vector2 toward_tip = tip - base;
    const float length = toward_tip.length();
    step = length > 0.0f && std::isfinite(length) ? toward_tip * (kArrowTravel / length) : Vector2();
}

RectF cCommonTooltip::arrowQuad(const Vector2& aim, const Vector2& offset, const Vector2& side, float phase) const
{
    Vector2 base;
    Vector2 step;
    arrowTrack(aim, offset, side, base, step);
    const Vector2 place = base + step * phase;
    const Vector2 centre(std::trunc(place.x), std::trunc(place.y));
    const Vector2 half = m_arrow->getSize() * 0.5f;
    return RectF(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y);
}

bool cCommonTooltip::onlyHeadOn(const Engine::cControl& target, const Vector2& aim, const Vector2& offset,
                                const Vector2& side, float reach) const
{
    const RectF picture = BubblePlacement::drawnRect(target);
    // Phases less than a unit of travel apart, so that every place the arrow is drawn at is seen.
    constexpr int kPhases = 12;
    for (int step = 0; step <= kPhases; ++step)
    {
        const RectF quad = arrowQuad(aim, offset, side, float(step) / kPhases);
        if (BubblePlacement::overlaps(quad, picture) &&
            !BubblePlacement::onlyArrowHeadOn(target, quad, side.x < 0.0f, side.y > 0.0f, m_arrow_cells, reach))
            return false;
    }
    return true;
}

std::vector<BubblePlacement::sNeighbour> cCommonTooltip::aimNeighbours(const Engine::cControl& control,
                                                                       const Vector2& offset) const
{
    // Only what lies within the arrow's reach of the target matters: the arrow's whole length and its
    // bob beyond the target's edges.
    const RectF target = BubblePlacement::drawnRect(control);
    const Vector2 arrow_size = m_arrow->getSize();
    const Vector2 reach_out(std::fabs(offset.x) + arrow_size.x + m_pointed_offset.x + kArrowTravel,
                            std::fabs(offset.y) + arrow_size.y + m_pointed_offset.y + kArrowTravel);
    const RectF within(target.left - reach_out.x, target.top - reach_out.y, target.right + reach_out.x,
                       target.bottom + reach_out.y);
    std::vector<BubblePlacement::sNeighbour> neighbours = BubblePlacement::neighboursOf(&control, this);
    std::erase_if(neighbours, [&](const BubblePlacement::sNeighbour& neighbour)
                  {
                      return !BubblePlacement::overlaps(neighbour.area, within) ||
                             std::any_of(m_with_target.begin(), m_with_target.end(),
                                         [&](const Engine::cView* part)
                                         { return BubblePlacement::isPartOf(neighbour.control, part); });
                  });
    return neighbours;
}

Vector2 cCommonTooltip::bobOf(const Vector2& offset)
{
    const float reach = offset.length();
    return reach > 0.0f ? Vector2(std::fabs(offset.x), std::fabs(offset.y)) * (kArrowTravel / reach) : Vector2();
}

cCommonTooltip::TipFit cCommonTooltip::tipFit(const Engine::cControl& control,
                                              const std::vector<BubblePlacement::sNeighbour>& neighbours,
                                              const SeenPicture& seen, const Vector2& end, const Vector2& side,
                                              const Vector2& bob)
{
    // The start is tried a little further out too, as the arrow is drawn at whole units.
    constexpr float kWholeUnits = 1.5f;
    const float drawn_start = 1.0f + kWholeUnits / std::max(1.0f, std::min(bob.x, bob.y));
    bool well_inside = true;
    bool shared = false;
    for (const float back : {0.0f, 1.0f, drawn_start})
    {
        const Vector2 point(end.x - side.x * bob.x * back, end.y - side.y * bob.y * back);
        if (!seen.coversAround(point, kTipInsidePicture))
            return kOffPicture;
        well_inside = well_inside && seen.coversAround(point, kTipWellInside);
        shared = shared || !BubblePlacement::clickReachesOnly(control, neighbours, point);
    }
    if (shared)
        return kSharedClick;
    return well_inside ? kWellInside : kOnPicture;
}

void cCommonTooltip::keepAimFitting(float dt)
{
    const Engine::cControl* control = liveControl(m_target);
    if (!m_aim_chosen || !control || !m_open || m_covered)
        return;
    m_aim_check_countdown -= dt;
    if (m_aim_check_countdown > 0.0f)
        return;
    m_aim_check_countdown = kAimCheckPeriod;
    Vector2 aim;
    Vector2 offset;
    Vector2 side;
    if (!arrowAim(aim, offset, side))
        return;
    const Vector2 end = BubblePlacement::drawnRect(*control).center() + m_tip_from_centre;
    if (tipFit(*control, aimNeighbours(*control, offset), SeenPicture(*control), end, m_aim_side, bobOf(offset)) >
        m_aim_fit)
        chooseAim();
}

void cCommonTooltip::chooseAim()
{
    m_aim_chosen = false;
    const Engine::cControl* control = liveControl(m_target);
    if ((m_type != kInformation && m_type != TOOLTIP_ACTION) || !control || !m_aim_at_target)
        return;
    Vector2 aim;
    Vector2 offset;
    Vector2 own_side;
    if (!arrowAim(aim, offset, own_side))
        return;
    const RectF target = BubblePlacement::drawnRect(*control);
    // A control without a picture to speak of is aimed at as a point.
    if (target.width() <= 1.0f && target.height() <= 1.0f)
        return;
    const std::vector<BubblePlacement::sNeighbour> neighbours = aimNeighbours(*control, offset);
    const Vector2 centre = target.center();
    const Vector2 half(target.width() * 0.5f, target.height() * 0.5f);
    const Vector2 bob = bobOf(offset);
    const SeenPicture seen(*control);
    const auto sameKind = [&](const Engine::cControl* taker)
    {
        return taker != control && typeid(*taker) == typeid(*control) && !BubblePlacement::isPartOf(taker, control) &&
               !BubblePlacement::isPartOf(control, taker);
    };
    const auto crowded = [&](const Vector2& end, const Vector2& side)
    {
        constexpr int kDirections = 8;
        for (const Vector2& at : {end, Vector2(end.x - side.x * bob.x, end.y - side.y * bob.y)})
            for (int n = 0; n < kDirections; ++n)
            {
                const float angle = static_cast<float>(n) * 6.2831853f / kDirections;
                const Vector2 point(at.x + std::cos(angle) * kTipClearance, at.y + std::sin(angle) * kTipClearance);
                for (const Engine::cControl* taker : BubblePlacement::clickTakers(control, neighbours, point))
                    if (sameKind(taker))
                        return true;
            }
        return false;
    };
    // How much of what the step's words name beside the target the arrow covers (to stay in sight above
    // all), and how much of the rest on screen; what the player could click weighs more than what he
    // only sees.
    const auto namedCover = [&](const RectF& box)
    {
        float covered = 0.0f;
        // The raiser may name the target among them, with the things beside it, or the card it lies on:
        // the arrow's head is for the target, and it cannot reach the target without the card.
        for (const RectF& area : m_clear_areas)
            if (!(area.left <= target.left && area.top <= target.top && target.right <= area.right &&
                  target.bottom <= area.bottom))
                covered += BubblePlacement::overlapArea(box, area);
        return covered;
    };
    // An arrow cut by the screen's edge looks broken: it is avoided before all but covering what is named.
    const auto cut = [](const RectF& box)
    { return BubblePlacement::overlapArea(box, BubblePlacement::kScreen) < box.width() * box.height(); };
    const auto otherCover = [&](const RectF& box)
    {
        constexpr float kClickableWeight = 4.0f;
        // Even where no place keeps it whole, the least cut is best.
        constexpr float kCutWeight = 4.0f * kClickableWeight;
        float covered = (box.width() * box.height() - BubblePlacement::overlapArea(box, BubblePlacement::kScreen)) *
                        kCutWeight;
        for (const BubblePlacement::sNeighbour& neighbour : neighbours)
            covered += BubblePlacement::overlapArea(box, neighbour.area) * (neighbour.clickable ? kClickableWeight : 1.0f);
        return covered;
    };
    // How much of the target the arrow hides: 0 its tip alone, 1 its head alone, 2 more.
    const auto hiding = [&](const Vector2& tip_aim, const Vector2& side)
    {
        if (onlyHeadOn(*control, tip_aim, offset, side, kArrowTipReach))
            return 0;
        return onlyHeadOn(*control, tip_aim, offset, side, kArrowHeadReach) ? 1 : 2;
    };
    // The tip's places to try on each side, from the near corner across the picture, nearest first: where
    // the target's picture has no corner, or a soft edge, what is seen of it begins further in.
    // Closer than the few units by which the head's reach exceeds the bob, so that an edge of a picture
    // that is no rectangle is not stepped over.
    constexpr float kSpacing = 2.0f;
    constexpr int kMostPerAxis = 64;
    const int columns = std::clamp(static_cast<int>(target.width() / kSpacing), 1, kMostPerAxis);
    const int rows = std::clamp(static_cast<int>(target.height() / kSpacing), 1, kMostPerAxis);
    // Best first: no other thing of the target's kind round the tip, the least named covered (in whole
    // units), no more than the arrow's head on the target, the tip as it fits (well inside the picture, a
    // click there reaching the target alone), the arrow whole on screen, then the least of the target
    // hidden, then the least else covered.
    struct sChoice
    {
        bool crowded = false;
        float named_cover = 0.0f;
        bool body_on_target = false;
        TipFit fit = kWellInside;
        bool cut = false;
        int hides = 0;
        float covered = 0.0f;
        Vector2 side;
        Vector2 tip;
    };
    std::optional<sChoice> best;
    const auto better = [](const sChoice& a, const sChoice& b)
    {
        return std::tie(a.crowded, a.named_cover, a.body_on_target, a.fit, a.cut, a.hides, a.covered) <
               std::tie(b.crowded, b.named_cover, b.body_on_target, b.fit, b.cut, b.hides, b.covered);
    };
    for (const Vector2& side : {own_side, Vector2(-own_side.x, own_side.y), Vector2(own_side.x, -own_side.y),
                                Vector2(-own_side.x, -own_side.y)})
    {
        const Vector2 first(centre.x - side.x * half.x, centre.y - side.y * half.y);
        std::vector<Vector2> tips;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                tips.emplace_back(first.x + side.x * column * target.width() / std::max(1, columns - 1),
                                  first.y + side.y * row * target.height() / std::max(1, rows - 1));
        std::stable_sort(tips.begin(), tips.end(), [&](const Vector2& a, const Vector2& b)
                         { return (a - first).length() < (b - first).length(); });
        for (const Vector2& end : tips)
        {
            const Vector2 tip_aim = aimForTipAt(end, offset, side);
            const RectF box = arrowBox(tip_aim, offset, side);
            sChoice choice{false, std::ceil(namedCover(box)), false, kWellInside, cut(box), 0, otherCover(box), side, end};
            // Even with the click its own and hiding nothing of the target, it would be no better.
            if (best && !better(choice, *best))
                continue;
            choice.fit = tipFit(*control, neighbours, seen, end, side, bob);
            if (choice.fit == kOffPicture || (best && !better(choice, *best)))
                continue;
            choice.crowded = crowded(end, side);
            if (best && !better(choice, *best))
                continue;
            choice.hides = hiding(tip_aim, side);
            choice.body_on_target = choice.hides == 2;
            if (!best || better(choice, *best))
                best = choice;
        }
        if (best && !best->crowded && best->named_cover == 0.0f && best->fit == kWellInside && !best->cut && best->hides == 0 &&
            best->covered == 0.0f)
            break;
    }
    m_aim_chosen = true;
    m_aim_check_countdown = kAimCheckPeriod;
    m_aim_fit = best ? best->fit : kOffPicture;
    if (best)
    {
        m_aim_side = best->side;
        m_tip_from_centre = best->tip - centre;
    }
    else
    {
        // Nowhere is the target's picture seen (a picture too thin for the tip): the tip goes onto its own
        // corner.
        m_aim_side = own_side;
        m_tip_from_centre = Vector2(-own_side.x * std::max(0.0f, half.x - kTipDepth),
                                    -own_side.y * std::max(0.0f, half.y - kTipDepth));
    }
}

bool cCommonTooltip::getAimPoint(Vector2& point) const
{
    if (m_type != kInformation && m_type != TOOLTIP_ACTION)
        return false;
    const Engine::cControl* control = liveControl(m_target);
    if (control && m_aim_at_target && m_aim_chosen)
    {
        point = BubblePlacement::drawnRect(*control).center() + m_tip_from_centre;
        return true;
    }
    if (!m_aims || m_point_at_control || m_pointed_point == Vector2())
        return false;
    point = m_pointed_point;
    return true;
}

RectF cCommonTooltip::arrowBox(const Vector2& aim, const Vector2& offset, const Vector2& side) const
{
    Vector2 base;
    Vector2 step;
    arrowTrack(aim, offset, side, base, step);
    const Vector2 half = m_arrow->getSize() * 0.5f;
    // The arrow slides up to its travel toward the tip.
    const Vector2 far_end = base + step;
    return RectF(std::min(base.x, far_end.x) - half.x, std::min(base.y, far_end.y) - half.y,
                 std::max(base.x, far_end.x) + half.x, std::max(base.y, far_end.y) + half.y);
}

Vector2 cCommonTooltip::clearPlace(const Vector2& own_place, const Vector2& personage_offset, float half_width) const
{
    std::vector<RectF> areas = m_clear_areas;
    RectF target;
    if (getTargetArea(target))
        areas.push_back(target);
    Vector2 aim;
    Vector2 offset;
    Vector2 side;
    if (arrowAim(aim, offset, side))
        areas.push_back(arrowBox(aim, offset, side));
    const Vector2 image_half = m_image->getSize() * 0.5f;
    const Vector2 face_half = m_personage->getSize() * 0.5f;
    for (const Vector2& place : BubblePlacement::candidatePlaces(own_place))
    {
        const RectF image(place.x - image_half.x, place.y - image_half.y, place.x + image_half.x,
                          place.y + image_half.y);
        const Vector2 face(personageX(place, personage_offset, half_width), place.y + personage_offset.y);
        const RectF box = rectsUnited(
            image, RectF(face.x - face_half.x, face.y - face_half.y, face.x + face_half.x, face.y + face_half.y));
        if (BubblePlacement::isClear(box, areas))
            return place;
    }
    return own_place;
}

void cCommonTooltip::open()
{
    m_open = true;
    hide();
    // A step raised under a screen (or a level's completion window) waits for it to go.
    m_covered = m_covered || tutorialBubblesPutAway();
    if (m_covered)
    {
        m_back_after_cover = true;
        m_fade_in_after_cover = true;
        return;
    }
    fadeIn();
}

void cCommonTooltip::setCoveredByScreen(bool covered, bool step_showing)
{
    if (covered == m_covered)
        return;
    m_covered = covered;
    if (covered)
    {
        // A bubble fading out has finished its step already: it just goes.
        m_back_after_cover = m_open && isShown() && getFadeState() != FadeOutHide;
        m_fade_in_after_cover = getFadeState() == FadeIn;
        if (isShown())
            hide();
        return;
    }
    if (m_back_after_cover && m_open && step_showing)
    {
        if (m_fade_in_after_cover)
            fadeIn();
        else
            show();
    }
    m_back_after_cover = false;
    m_fade_in_after_cover = false;
}

void cCommonTooltip::finishShowingStep()
{
    if (!m_open)
        return;
    m_open = false;
    if (cTutorialManager* tutorial = cTutorialManager::getInstance())
        tutorial->finishStep(true);
}

void cCommonTooltip::arrange()
{
    const float button_height = m_continue->getSize().y;
    if (m_type == kInformation)
    {
        const Vector2 text_place =
            m_anchor + m_text_position - Vector2(0.0f, button_height / 2.0f + m_border_margin.y / 2.0f);
        m_text->setPosition(text_place);
        const float text_bottom = text_place.y + m_text->getTextSize().y / 2.0f;
        m_continue->setPosition(Vector2(m_anchor.x, text_bottom + button_height / 2.0f + m_border_margin.y));
    }
    else
        m_text->setPosition(m_anchor + m_text_position);
    if (m_type != kInformation && m_type != TOOLTIP_ACTION)
        return;

    Vector2 aim;
    Vector2 offset;
    Vector2 side;
    if (!arrowAim(aim, offset, side))
        return;
    m_arrow->setInverceX(side.x < 0.0f);
    m_arrow->setInverceY(side.y > 0.0f);
    arrowTrack(aim, offset, side, m_arrow_base, m_arrow_step);
    const Vector2 place = m_arrow_base + m_arrow_step * m_arrow_phase;
    m_arrow->setPosition(Vector2(std::trunc(place.x), std::trunc(place.y)));
}

void cCommonTooltip::forgetNextOpening()
{
    m_keep_clear.clear();
    m_with_target_next.clear();
}

bool cCommonTooltip::targetOutOfSight() const
{
    if (!m_target || m_covered)
        return false;
    return !Engine::cView::exists(m_target) || !m_target->isVisible();
}

void cCommonTooltip::update()
{
    Engine::cView::update();
    const float dt = frameTime();
    if (m_type == TOOLTIP_ACTION && m_open && m_condition && m_condition(m_target))
    {
        fadeOut();
        finishShowingStep();
    }
    // A hint about a thing that left the screen (its panel closed) would point at an empty spot: it
    // goes, its step not done, and comes again with its thing.
    if (m_type == kInformation && m_open && targetOutOfSight())
    {
        m_open = false;
        m_arrow->hide();
        if (cTutorialManager* tutorial = cTutorialManager::getInstance())
            tutorial->withdrawStep();
    }
    keepAimFitting(dt);
    m_arrow_phase += dt * kArrowPhaseSpeed;
    if (m_arrow_phase > 1.0f)
        m_arrow_phase = 0.0f;
    arrange();
}

void cCommonTooltip::onContinueClick(Engine::cButtonPrototype* button)
{
    Engine::cView* image = button ? button->getParent() : nullptr;
    auto* tooltip = dynamic_cast<cCommonTooltip*>(image ? image->getParent() : nullptr);
    if (!tooltip)
        return;
    tooltip->fadeOut();
    tooltip->finishShowingStep();
}
