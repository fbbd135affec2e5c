#include "game/tutorial/cCommonTooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/awards/AwardsFile.h"
#include "game/tutorial/TutorialFile.h"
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
    const std::string file = m_layout_file;
    TutorialFile::readVector2(root, L"BorderMargin", m_border_margin, file);
    TutorialFile::readVector2(root, L"ArrowOffset", m_arrow_offset, file);
    TutorialFile::readVector2(root, L"PointedOffset", m_pointed_offset, file);
    m_text_position = m_text->getPosition();
    m_button_position = m_continue->getPosition();
    m_layout_multiplier = m_text->getMultiplier();
    m_layout_interlinear = m_text->getInterlinear();
    AwardsFile::readFloat(root, L"ShowTime", m_show_time, file);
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
    m_elapsed = 0.0f;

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

    const float personage_x = personage_offset.x >= 0.0f ? tooltip_position.x + half_width + personage_offset.x
                                                         : tooltip_position.x - half_width + personage_offset.x;
    placeBubble(tooltip_position, personage_offset, personage_x);

    if (type == kInformation || type == TOOLTIP_ACTION)
    {
        m_point_at_control = point_at_control;
        m_target = target;
        if (point != Vector2())
            m_pointed_point = point;
        else if (const Engine::cControl* control = liveControl(target))
            m_pointed_point = control->getPosition();
    }
    m_condition = condition;
    arrange();
    open();
}

void cCommonTooltip::open()
{
    m_open = true;
    hide();
    fadeIn();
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

    Vector2 aim = m_pointed_point;
    Vector2 offset = m_arrow_offset;
    if (m_point_at_control)
    {
        const Engine::cControl* control = liveControl(m_target);
        aim = control ? control->getPosition() : Vector2();
        offset = m_pointed_point;
    }
    if (aim == Vector2())
        return;
    const float side_x = aim.x <= kScreenMiddleX ? 1.0f : -1.0f;
    const float side_y = aim.y <= kScreenMiddleY ? 1.0f : -1.0f;
    m_arrow->setInverceX(aim.x > kScreenMiddleX);
    m_arrow->setInverceY(aim.y <= kScreenMiddleY);
    const Vector2 tip(aim.x + side_x * m_pointed_offset.x, aim.y + side_y * m_pointed_offset.y);
    m_arrow_base = Vector2(tip.x - side_x * offset.x, tip.y - side_y * offset.y);
    // An arrow whose base is its tip has no direction: it stands still instead of bobbing.
    const Vector2 toward_tip = tip - m_arrow_base;
    const float length = toward_tip.length();
    m_arrow_step = length > 0.0f && std::isfinite(length) ? toward_tip * (kArrowTravel / length) : Vector2();
    const Vector2 place = m_arrow_base + m_arrow_step * m_arrow_phase;
    m_arrow->setPosition(Vector2(std::trunc(place.x), std::trunc(place.y)));
}

void cCommonTooltip::update()
{
    Engine::cView::update();
    const float dt = frameTime();
    m_elapsed += dt;
    if (m_type == kInformation && m_show_time < m_elapsed && m_open)
    {
        hide();
        finishShowingStep();
    }
    else if (m_type == TOOLTIP_ACTION && m_open && m_condition && m_condition(m_target))
    {
        fadeOut();
        finishShowingStep();
    }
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
