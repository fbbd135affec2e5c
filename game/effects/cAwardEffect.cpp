/*
 * Loads a list of comets, launches them from one centre and bends the path of some while the show
 * time runs. The constructor does the whole start: it reads the file through load(), turns the
 * file's position into the centre and launches what was loaded. From then on update() counts down
 * and steers, while comets that finish report back through onCometDone(). The list index ties this
 * together: it is a comet's identity for steering and for removal, so places are emptied, never
 * closed up.
 */
#include "game/effects/cAwardEffect.h"

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/LooseEffects.h"
#include "game/effects/cComet.h"

namespace
{
// The comets steered one way and the other (places in the list).
constexpr std::size_t kFirstLeftCurl = 3;
constexpr std::size_t kFirstRightCurl = 6;
constexpr std::size_t kCurlCount = 3;
} // namespace

cAwardEffect::cAwardEffect(Engine::cView* parent, const Vector2& position) : Engine::cControl(parent)
{
    if (!parent)
        noteLooseEffect(this);
    const bool loaded = loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); });
    // The loaded position serves as an offset here, so this must follow the load: a file position
    // of (10, -5) and a point of (400, 300) give the centre (410, 295).
    m_centre = position + getPosition();
    setPosition(m_centre);
    for (cComet* comet : m_comets)
        if (comet)
            comet->launch(m_centre);
    // Left out of the update pass it would never end.
    if (!loaded || !isVisible() || !isEnabled())
        end();
}

cAwardEffect::~cAwardEffect()
{
    forgetLooseEffect(this);
}

void cAwardEffect::load(const Engine::iXML& node)
{
    Engine::cControl::load(node);
    m_show_time = finiteOrZero(parseFloat(m_show_time, node.getAttribute(L"show_time")));
    Engine::iXML* comets = nullptr;
    if (!node.getChild("Comets", comets) || !comets)
        return;
    std::size_t count = comets->getChildCount();
    if (count > kMaxComets)
    {
        Engine::logErrorLine(std::string("Award effect \"") + kFile + "\" lists " + std::to_string(count) +
                             " comets; the first " + std::to_string(kMaxComets) + " fly.");
        count = kMaxComets;
    }
    // Filling the list with nulls first keeps every later comet at its own index when a child
    // cannot be had.
    m_comets.assign(count, nullptr);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* child = nullptr;
        if (!comets->getChildAt(i, child) || !child)
            continue;
        auto* comet = new cComet(this);
        comet->load(*child);
        if (comet->getNumber() != static_cast<int>(i))
            Engine::logErrorLine(std::string("Award effect \"") + kFile + "\": comet " + std::to_string(i) +
                                 " gives the number " + std::to_string(comet->getNumber()) +
                                 "; it is taken by its place.");
        // The comet hands this number back to onCometDone(), which uses it as an index; another
        // number would remove the wrong comet.
        comet->setNumber(static_cast<int>(i));
        m_comets[i] = comet;
    }
}

void cAwardEffect::update()
{
    Engine::cControl::update();
    if (!(m_show_time > 0.0f))
    {
        end();
        return;
    }
    m_show_time -= frameTime();
    if (!(m_show_time > 0.0f))
    {
        end();
        return;
    }
    // Places 3 to 5 turn one way and 6 to 8 the other. A shorter list is no problem, as getComet()
    // gives null past its end.
    for (std::size_t i = kFirstLeftCurl; i < kFirstLeftCurl + kCurlCount; ++i)
        steer(i, 1.0f);
    for (std::size_t i = kFirstRightCurl; i < kFirstRightCurl + kCurlCount; ++i)
        steer(i, -1.0f);
}

void cAwardEffect::steer(std::size_t index, float turn)
{
    cComet* comet = getComet(index);
    if (!comet)
        return;
    const Vector2 v = comet->getVelocity();
    // A quarter turn of the velocity: (-vy, vx) for turn 1, (vy, -vx) for turn -1.
    const Vector2 direction = Vector2(-v.y, v.x) * turn;
    const float length = direction.length();
    if (!(length > 0.0f))
        return; // a comet at rest has no way to turn to
    // Scaled to length 1, as setAccelDirection() needs: velocity (3, 4) with turn 1 gives (-4, 3),
    // length 5, and so (-0.8, 0.6).
    comet->setAccelDirection(direction * (1.0f / length));
}

void cAwardEffect::onCometDone(int number)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (number < 0 || static_cast<std::size_t>(number) >= m_comets.size() || !m_comets[number])
        return;
    // The call comes from inside the comet's own update(), so the comet must outlive it; clearing
    // the place stops steering at once.
    deleteViewLater(m_comets[number]);
    m_comets[number] = nullptr;
}

void cAwardEffect::removeComets()
{
    for (cComet* comet : m_comets)
        if (comet)
            deleteViewLater(comet);
}

void cAwardEffect::end()
{
    removeComets();
    m_show_time = 0.0f;
    deleteViewLater(this);
}
