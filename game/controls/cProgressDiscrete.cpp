/*
 * Shows a count as a row of pictures, each taking its appearance from one of two templates. load()
 * reads the settings and templates and ends in setMaxValue(), which matches the number of pictures
 * to the number of steps and calls layout() to dress and place them. A later change of value or
 * maximum length shows only after another layout().
 */
#include "game/controls/cProgressDiscrete.h"

#include <cmath>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "game/controls/ViewDeletion.h"

cProgressDiscrete::cProgressDiscrete(Engine::cView* parent)
    : Engine::cControl(parent), m_on_template(new Engine::cPicture(nullptr)),
      m_off_template(new Engine::cPicture(nullptr))
{
}

cProgressDiscrete::cProgressDiscrete(const cProgressDiscrete& other)
    : Engine::cControl(other), m_value(other.m_value), m_deep_step(other.m_deep_step), m_step(other.m_step),
      m_on_template(new Engine::cPicture(*other.m_on_template)),
      m_off_template(new Engine::cPicture(*other.m_off_template))
{
    if (other.m_lid)
    {
        // The lid is a child view, so the copy needs one of its own, hung under itself instead of
        // under the prototype.
        m_lid = new Engine::cPicture(*other.m_lid);
        m_lid->setParent(this);
    }
}

cProgressDiscrete::~cProgressDiscrete()
{
    // The templates were created without a parent view, so the bar itself owns and deletes them.
    delete m_on_template;
    delete m_off_template;
}

void cProgressDiscrete::load(const Engine::iXML& node)
{
    Engine::cControl::load(node);
    unsigned steps = 0;
    parseUInt(steps, node.getAttribute(L"ProgressMaxValue"));
    parseUInt(m_value, node.getAttribute(L"ProgressCurrentValue"));
    parseFloat(m_deep_step, node.getAttribute(L"DeepStep"));
    parseVector2(m_step, node.getAttribute(L"Step"));
    parseFloat(m_max_length, node.getAttribute(L"MaxLength"));
    // A bar without steps is a layout mistake, but a harmless one: it is reported and the bar shows no
    // steps (its owners lay out an empty row). The element does not know its file: it is named by its
    // place and its step picture.
    if (steps == 0)
    {
        Engine::iXML* on = nullptr;
        const std::wstring picture =
            node.getChild("PictureOn", on) && on ? on->getAttribute(L"Picture") : std::wstring();
        Engine::logUiError("Stepped progress bar at " + Engine::describePlace(getPosition()) +
                           " with step picture \"" + wideToUtf8(picture) +
                           "\": ProgressMaxValue == 0; the bar shows no steps.");
    }

    Engine::iXML* element = nullptr;
    if (node.getChild("PictureOn", element) && element)
        m_on_template->load(*element);
    if (node.getChild("PictureOff", element) && element)
        m_off_template->load(*element);
    if (node.getChild("Lid", element) && element)
    {
        m_lid = new Engine::cPicture(this);
        m_lid->load(*element);
    }
    // Must follow the reading of the templates, step and maximum length, since the layout it
    // triggers uses them all.
    setMaxValue(steps);
}

void cProgressDiscrete::onShow()
{
    Engine::cControl::onShow();
    leaveDrawSet();
}

void cProgressDiscrete::setMaxValue(unsigned n)
{
    if (n == m_pictures.size())
        return;
    while (m_pictures.size() < n)
        m_pictures.push_back(new Engine::cPicture(this));
    // Surplus pictures are handed over for deletion before the resize drops the only pointers the
    // bar keeps to them.
    for (std::size_t i = n; i < m_pictures.size(); ++i)
        deleteViewLater(m_pictures[i]);
    m_pictures.resize(n);
    layout();
}

void cProgressDiscrete::layout()
{
    Vector2 position = getPosition();
    float deep = getDeep();
    Vector2 step = m_step;
    const float count = float(m_pictures.size());
    // A count of 0 gives a row length of 0, so with a maximum of 0 or more the division below is
    // not reached.
    if (m_max_length < count * step.length())
    {
        // The step is rounded down to whole units but never below 1, so a very small maximum can
        // still be exceeded. Ten steps of length 20 with a maximum of 155 give floor(15.5) = 15, a
        // row of 150. The shortened step is a local copy: m_step keeps the loaded value, and a
        // larger maximum widens the row again.
        const float shortened = std::floor(m_max_length / count);
        step.setLength(shortened > 1.0f ? shortened : 1.0f);
    }
    for (std::size_t i = 0; i < m_pictures.size(); ++i)
    {
        Engine::cPicture* picture = m_pictures[i];
        // A value of 3 turns on indices 0 to 2. A value above the number of pictures turns them
        // all on.
        picture->copyAppearance(i + 1 <= m_value ? *m_on_template : *m_off_template);
        picture->setPosition(position);
        picture->setDeep(deep);
        picture->show();
        position += step;
        deep += m_deep_step;
    }
}
