/*
 * Dresses a tool by the model number in its record. load reads the looks and shadows into lists
 * indexed by that number, refreshLook copies the current model's entries onto the tool and updates
 * the wear, and setHighlighted decides whether the wear widgets show. Both wear paths ask
 * wearFraction first, which sorts out the tools that have no wear to show. Placement adds one rule
 * to the base tool's: no plot may end up drawn over the spot.
 */
#include "game/farm/cHandTool.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/simulation/GameRules.h"
#include "game/tutorial/cTutorialManager.h"

// Makes the wear widgets but does not load them. load calls wearFollowsDepth, which is pure
// virtual here, so it must not run before the derived class's constructor has begun.
cHandTool::cHandTool(int uid, Engine::cView* parent, int drag_state, int type, std::size_t model_limit)
    : cInstrument(uid, parent, drag_state, type), m_model_limit(model_limit)
{
    m_wear_back = new Engine::cPicture(this);
    m_wear_bar = new Engine::cProgressFloat(this);
    m_wear_text = new Engine::cTextLine(this);
}

int cHandTool::getModel() const
{
    const sPlacedObject* record = getRecord();
    return record ? record->model : 0;
}

// The reference points into the model list and holds until load clears it; the static empty name
// gives an unknown number something lasting to refer to.
const std::wstring& cHandTool::getModelName(int model) const
{
    static const std::wstring none;
    if (model < 0 || static_cast<std::size_t>(model) >= m_models.size())
        return none;
    return m_models[static_cast<std::size_t>(model)]->row.name;
}

bool cHandTool::canPlaceAt(const Vector2& point)
{
    return cInstrument::canPlaceAt(point) && !findHidingPlot(point);
}

std::wstring cHandTool::whyUnfitAt(const Vector2& point)
{
    std::wstring why = cInstrument::whyUnfitAt(point);
    if (why.empty() && findHidingPlot(point))
        why = L"A plot would hide it";
    return why;
}

const cActionArea* cHandTool::findHidingPlot(const Vector2& point) const
{
    const cFarm* farm = cFarm::getInstance();
    if (!farm)
        return nullptr;
    // Lying, the tool takes its depth from its foot: set down with its foot on the upper half of a plot
    // (the plot's depth not below its own), the plot is drawn over nearly all of it.
    const float depth = point.y + getHeightOffset();
    // With a height offset of 10 and the foot at y 300 the tool's depth would be 310, so a shown
    // plot of depth 315 whose rectangle holds the point hides it. Equal depth counts as hiding
    // too.
    for (const cActionArea* area : farm->getInstruments())
    {
        const RectF plot = controlRect(*area);
        if (area->isAreaType(kPlot) && area->isShown() && area->getDeep() >= depth &&
            rectContainsPoint(plot, point.x, point.y))
            return area;
    }
    return nullptr;
}

// Adds to the place the widget already has, so it fits once per load; a second call would shift
// the widget again.
void cHandTool::placeWidget(Engine::cControl& widget, bool add_depth) const
{
    widget.setPosition(widget.getPosition() + getPosition());
    if (add_depth)
        widget.setDeep(widget.getDeep() + getDeep());
}

void cHandTool::load(const Engine::iXML& node)
{
    cInstrument::load(node);
    Engine::loadChild(node, "UseBack", *m_wear_back);
    Engine::loadChild(node, "UseFloat", *m_wear_bar);
    Engine::loadChild(node, "UseText", *m_wear_text);
    loadToolWidgets(node);
    parseDXColor(m_high_color, node.getAttribute(L"HighColor"));
    parseDXColor(m_average_color, node.getAttribute(L"AverageColor"));
    parseDXColor(m_low_color, node.getAttribute(L"LowColor"));

    m_models.clear();
    const std::vector<sToolModelRow> rows = readToolModels(node, m_model_limit);
    const std::vector<const Engine::iXML*> model_nodes = infoRows(node, "Icons", m_model_limit);
    // Rows and nodes are paired by position, and that position becomes the model number, so
    // leaving out a row would give the later models the wrong look. The loop ends with the shorter
    // list.
    for (std::size_t i = 0; i < rows.size() && i < model_nodes.size(); ++i)
    {
        auto model = std::make_unique<sModel>();
        model->row = rows[i];
        Engine::loadChild(*model_nodes[i], "Normal", model->normal);
        Engine::loadChild(*model_nodes[i], "Ghost", model->carried);
        m_models.push_back(std::move(model));
    }
    m_shadows.clear();
    const std::vector<sShadowConfig> configs = readShadowConfigs(node, m_model_limit);
    const std::vector<const Engine::iXML*> shadow_nodes = infoRows(node, "ShadowConfigs", m_model_limit);
    for (std::size_t i = 0; i < configs.size() && i < shadow_nodes.size(); ++i)
    {
        auto shadow = std::make_unique<sShadow>();
        shadow->config = configs[i];
        Engine::loadChild(*shadow_nodes[i], "state", shadow->look);
        m_shadows.push_back(std::move(shadow));
    }

    for (Engine::cControl* widget : {static_cast<Engine::cControl*>(m_wear_back),
                                     static_cast<Engine::cControl*>(m_wear_bar),
                                     static_cast<Engine::cControl*>(m_wear_text)})
        placeWidget(*widget, wearFollowsDepth());
    m_wear_back->hide();
    m_wear_bar->hide();
    m_wear_text->hide();
}

bool cHandTool::wearFraction(float& fraction) const
{
    const sPlacedObject* record = getRecord();
    // A tool without a maximum has no defined wear: it shows none rather than dividing by 0.
    if (!record || record->model == 0 || record->max_uses <= 0)
        return false;
    // Both counts become float first, as an integer division would give 0 for anything short of
    // full.
    fraction = static_cast<float>(record->uses_left) / static_cast<float>(record->max_uses);
    return true;
}

void cHandTool::refreshWear()
{
    float wear = 0.0f;
    if (!wearFraction(wear))
        return;
    const sPlacedObject& record = *getRecord();
    m_wear_bar->setValue(wear);
    // Each limit belongs to the lower colour. Of 20 uses, 5 left gives 0.25 and the low colour, 10
    // gives 0.5 and the average one, 15 gives 0.75 and the high one.
    m_wear_bar->setColor(wear <= kLowWear ? m_low_color : wear <= kAverageWear ? m_average_color : m_high_color);
    m_wear_text->setText(std::to_wstring(record.uses_left) + L"/" + std::to_wstring(record.max_uses));
    m_wear_text->invalidate(true);
}

void cHandTool::refreshLook()
{
    const int model = getModel();
    const bool known = model >= 0 && static_cast<std::size_t>(model) < m_models.size();
    if (known)
    {
        const sModel& row = *m_models[static_cast<std::size_t>(model)];
        normalLook().assign(row.normal);
        carriedLook().assign(row.carried);
        setSize(row.row.size);
        setHitMask(row.row.mask);
        getOverlay()->setSize(row.row.size);
    }
    else
    {
        // A model the file does not give: an empty look of no size, without a mask.
        normalLook().assign(Engine::cState());
        carriedLook().assign(Engine::cState());
        setSize(Vector2());
        setHitMask("");
    }
    Engine::cPicture* shadow = getShadow();
    if (shadow && model >= 0 && static_cast<std::size_t>(model) < m_shadows.size())
    {
        const sShadow& config = *m_shadows[static_cast<std::size_t>(model)];
        // Offset and size are applied along with a changed look; a refresh with the same look
        // leaves the shadow where it is.
        if (config.look.isDifferent(*shadow))
        {
            shadow->assign(config.look);
            shadow->rebuild();
            shadow->setPosition(getPosition() + config.config.offset);
            shadow->setSize(config.config.size);
        }
    }
    // Called once the model's looks, size and mask are in place, so that the base class works with
    // the current ones.
    cInstrument::refreshLook();
    refreshWear();
}

void cHandTool::setHighlighted(bool on)
{
    float wear = 0.0f;
    // A tool without wear takes the hiding branch even when highlighted, but still gets the base
    // highlight and the hover mark.
    if (on && wearFraction(wear))
    {
        refreshWear();
        m_wear_back->show();
        m_wear_bar->show();
        m_wear_text->show();
    }
    else
    {
        m_wear_back->hide();
        m_wear_bar->hide();
        m_wear_text->hide();
    }
    cInstrument::setHighlighted(on);
    showHoverMark(on);
}

void cHandTool::onMouseEnter()
{
    if (isGamePaused())
        return;
    setTipText(0, getModelName(getModel()));
    // Taken before enterTip, because the tool may be gone when that returns, and highlighting a
    // deleted object would be undefined behaviour.
    const sLifeCheck self = lifeCheck();
    enterTip();
    if (self.alive())
        highlightOnEnter(kToolOrPlotMask);
}

void cHandTool::applyTutorialVisibility(bool shown)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    // Without an enabled tutorial the flag is ignored and the tool keeps the visibility it had.
    if (!tutorial || !tutorial->isEnabled())
        return;
    if (shown)
        show();
    else
        hideWithTip();
}
