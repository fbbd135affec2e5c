/*
 * Flies a text and its icon along a polyline, driven by one number, the distance travelled. load
 * turns the file's points into cumulative distances and directions and its alpha keys into
 * differences; update advances the distance, finds the segment and the alpha span it falls in, and
 * ends in finish. Two indices remember the segment and span reached and only move forward, so the
 * distance must not run backwards. The functions at the end pick an effect file by the sign of a
 * money or star change and launch such a text.
 */
#include "game/effects/cFlyText.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cPicture.h"
#include "game/effects/EffectSupport.h"

namespace
{

// Files already reported as unable to fly: their texts are dropped without a second report.
std::set<std::string>& rejectedFiles()
{
    // Lives until the program ends, so a file rejected once is not read again in the same run,
    // even if it is corrected meanwhile.
    static std::set<std::string> files;
    return files;
}

} // namespace

cFlyText::cFlyText(Engine::cView* parent, const std::string& file_name)
    : Engine::cTextLine(parent), m_effect_file(file_name)
{
    // With no file there are no points, so update leaves the text standing, and there is no icon,
    // which is why setIconLook checks for one.
    if (file_name.empty())
        return;
    // The set is asked first: for a known bad file the load, and with it the report, is skipped.
    const bool loaded = !rejectedFiles().count(file_name) &&
                        loadEffectFile(file_name, [this](const Engine::iXML& root) { load(root); });
    if (!loaded)
    {
        rejectedFiles().insert(file_name);
        m_finished = true;
        destroyLater(this);
    }
    else if (isLeftOutOfUpdates(*this))
    {
        // It would never fly, so never finish: it goes at the end of this frame.
        m_finished = true;
        destroyLater(this);
    }
}

cFlyText::~cFlyText() = default;

void cFlyText::load(const Engine::iXML& node)
{
    Engine::cTextLine::load(node);
    // The icon is made before the path is read, so update and finish may rely on it whenever there
    // are points.
    if (!m_icon)
        m_icon = new Engine::cPicture(this);
    Engine::iXML* icon = nullptr;
    if (node.getChild("Icon", icon) && icon)
        m_icon->load(*icon);
    parseFloat(m_speed, node.getAttribute(L"Speed"));

    readPositionPoints(node);
    if (m_position_points.size() < 2)
        throw std::runtime_error("Position points < 2");
    // Written as a negation so that a distance that is not a number is refused too. update divides
    // by this total.
    if (!(m_total_distance > 0.0f) || !std::isfinite(m_total_distance))
        throw std::runtime_error("Distance = 0");
    setPosition(m_position_points.front().position);

    readAlphaPoints(node);
    if (m_alpha_points.size() < 2)
        throw std::runtime_error("Alpha points < 2");
    setAlpha(m_alpha_points.front().alpha);
    m_icon->setAlpha(m_alpha_points.front().alpha);
    markDirty();
}

// Gives each point its path length from the start and each segment a unit direction. Points (0,0),
// (30,40) and (30,100) get the distances 0, 50 and 110, and the first two get the directions
// (0.6,0.8) and (0,1). Without the child the total stays 0 and load throws.
void cFlyText::readPositionPoints(const Engine::iXML& node)
{
    float length = 0.0f;
    Engine::iXML* points = nullptr;
    if (node.getChild("PositionPoints", points) && points)
    {
        m_position_points.assign(points->getChildCount(), sFlyPositionPoint{});
        for (std::size_t i = 0; i < m_position_points.size(); ++i)
        {
            Engine::iXML* point = nullptr;
            if (points->getChildAt(i, point) && point)
                parseVector2(m_position_points[i].position, point->getAttribute(L"position"));
            if (i == 0)
                continue;
            const Vector2 step = m_position_points[i].position - m_position_points[i - 1].position;
            const float step_length = step.length();
            length += step_length;
            m_position_points[i].distance = length;
            // A repeated point adds no length and no direction.
            if (step_length > 0.0f)
                m_position_points[i - 1].direction = step * (1.0f / step_length);
        }
    }
    m_total_distance = length;
}

void cFlyText::readAlphaPoints(const Engine::iXML& node)
{
    Engine::iXML* keys = nullptr;
    if (!node.getChild("AlphaPoints", keys) || !keys)
        return;
    m_alpha_points.assign(keys->getChildCount(), sFlyAlphaPoint{});
    for (std::size_t j = 0; j < m_alpha_points.size(); ++j)
    {
        Engine::iXML* key = nullptr;
        if (keys->getChildAt(j, key) && key)
        {
            parseFloat(m_alpha_points[j].alpha, key->getAttribute(L"alpha"));
            parseFloat(m_alpha_points[j].distance, key->getAttribute(L"distance"));
        }
        // This is the plain alpha difference, not yet divided by the distance between the keys;
        // alphaAt does that.
        if (j > 0)
            m_alpha_points[j - 1].slope = m_alpha_points[j].alpha - m_alpha_points[j - 1].alpha;
    }
}

void cFlyText::setIconLook(const Engine::cState& look)
{
    if (!m_icon)
        return;
    // assign marks the icon dirty.
    m_icon->assign(look);
}

// Shifting every point alike leaves distances and directions valid, so this works in mid-flight as
// well.
void cFlyText::moveBy(const Vector2& offset)
{
    for (sFlyPositionPoint& point : m_position_points)
        point.position = point.position + offset;
    setPosition(getPosition() + offset);
    markDirty();
}

// Scales the path about the current position, so the text does not jump, and the directions still
// hold. With 40 of 100 units travelled at speed 50, a fraction of 0.5 gives 20 of 50 at speed 25:
// 1.2 s remain either way, and the path fraction that drives the alpha stays 0.4. All the
// distances and the speed must be scaled together for this.
void cFlyText::shortenFlight(float fraction)
{
    if (!(fraction > 0.0f) || fraction >= 1.0f)
        return;
    const Vector2 from = getPosition();
    for (sFlyPositionPoint& point : m_position_points)
    {
        point.position = from + (point.position - from) * fraction;
        point.distance *= fraction;
    }
    m_total_distance *= fraction;
    m_travelled_distance *= fraction;
    m_speed *= fraction;
    markDirty();
}

void cFlyText::slowFlight(float fraction)
{
    if (fraction > 0.0f && fraction < 1.0f)
        m_speed *= fraction;
}

void cFlyText::update()
{
    Engine::cTextLine::update();
    if (m_finished || m_position_points.size() < 2 || m_alpha_points.size() < 2)
        return;
    // A speed of 0 or below (or not a number) would never arrive: the flight ends at once.
    if (!(m_speed > 0.0f) || !std::isfinite(m_speed))
        m_travelled_distance = m_total_distance;
    else
        m_travelled_distance += frameTime() * m_speed;

    if (m_travelled_distance < m_total_distance)
    {
        // Finds the first point still ahead; a long frame may pass several. Repeated points share
        // a distance and are passed together, so the segment starts from the last of them, the one
        // that has a direction.
        while (m_position_index < m_position_points.size() &&
               m_position_points[m_position_index].distance <= m_travelled_distance)
            ++m_position_index;
        if (m_position_index < m_position_points.size())
        {
            const sFlyPositionPoint& from = m_position_points[m_position_index - 1];
            // With points at distances 0, 50 and 110, 80 travelled units put the text 30 past the
            // second point.
            setPosition(from.position + from.direction * (m_travelled_distance - from.distance));
        }
        else
            finish();
    }
    else
        finish();

    float alpha = 0.0f;
    // Runs after finish too, so the icon also gets its closing alpha.
    if (alphaAt(m_travelled_distance / m_total_distance, alpha))
    {
        setAlpha(alpha);
        m_icon->setAlpha(alpha);
    }
    else
        m_icon->setAlpha(m_alpha_points.back().alpha);
    markDirty();
}

// Interpolates between the last key passed and the next one, and returns false once the last key
// is passed. From alpha 1 at 0.5 to alpha 0 at 1, the slope is -1, and a fraction of 0.75 gives 1
// - 0.25 / 0.5 = 0.5.
bool cFlyText::alphaAt(float fraction, float& alpha)
{
    while (m_alpha_index < m_alpha_points.size() && m_alpha_points[m_alpha_index].distance <= fraction)
        ++m_alpha_index;
    if (m_alpha_index >= m_alpha_points.size())
        return false;
    const sFlyAlphaPoint& from = m_alpha_points[m_alpha_index - 1];
    const sFlyAlphaPoint& to = m_alpha_points[m_alpha_index];
    const float span = to.distance - from.distance;
    // Two keys at the same distance: the later key holds.
    if (!(span > 0.0f))
    {
        alpha = to.alpha;
        return true;
    }
    alpha = from.alpha + from.slope * ((fraction - from.distance) / span);
    return true;
}

void cFlyText::finish()
{
    m_finished = true;
    // The last step usually overshoots the path, so the text is put exactly on its end.
    setPosition(m_position_points.back().position);
    setAlpha(m_alpha_points.back().alpha);
    destroyLater(this);
}

// ---- the HUD's money and star texts ----------------------------------------------------------------

namespace
{

void flyChange(Engine::cView* parent, const char* file_name, long long change)
{
    if (!parent || change == 0)
        return;
    auto* text = new cFlyText(parent, file_name);
    // Deletion is only queued by the constructor, so the pointer is still good here even when the
    // file was rejected. A change of -250 reads "250".
    text->setText(std::to_wstring(std::llabs(change)));
}

} // namespace

void showIncome(Engine::cView* parent, long long change) { flyChange(parent, "Effects/FlyTextIncome.xml", change); }
void showExpense(Engine::cView* parent, long long change) { flyChange(parent, "Effects/FlyTextExpence.xml", change); }
void showStarIncome(Engine::cView* parent, long long change)
{
    flyChange(parent, "Effects/FlyTextStarIncome.xml", change);
}
void showStarExpense(Engine::cView* parent, long long change)
{
    flyChange(parent, "Effects/FlyTextStarExpence.xml", change);
}

// Passes the size of the difference: 500 to 350 shows an expense of 150, and equal values show
// nothing.
void showMoneyChange(Engine::cView* parent, long long old_value, long long new_value)
{
    if (new_value > old_value)
        showIncome(parent, new_value - old_value);
    else if (new_value < old_value)
        showExpense(parent, old_value - new_value);
}

void showStarChange(Engine::cView* parent, long long old_value, long long new_value)
{
    if (new_value > old_value)
        showStarIncome(parent, new_value - old_value);
    else if (new_value < old_value)
        showStarExpense(parent, old_value - new_value);
}
