/*
 * Flies a number and an icon in two stages, a rise at fixed velocity and then a straight travel to
 * an end point, fading both along with the picture itself. The constructor builds the two
 * children, loads the file and places the effect; update() runs the stages, and startTravel()
 * works out the second from wherever the rise stopped. Once m_ended is set, the deletion is queued
 * and update() leaves the stages alone.
 */
#include "game/effects/cExpEffect.h"

#include <cmath>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cTextLine.h"
#include "game/effects/EffectSupport.h"

namespace
{

struct sKindKeys
{
    const char* icon;
    const wchar_t* offset;
};

// Indexed by the kind, so the order must match kFarm, kMarket and kManufacture.
constexpr sKindKeys kKindKeys[] = {
    {"FarmIcon", L"on_farm_offset"},
    {"MarketIcon", L"on_market_offset"},
    {"ManufactureIcon", L"on_factory_offset"},
};

} // namespace

cExpEffect::cExpEffect(Engine::cView* parent, const Vector2& position, int amount, int kind)
    : Engine::cPicture(parent), m_kind(kind)
{
    // The children must exist before the file is read, since load() passes their nodes straight to
    // them.
    m_number = new Engine::cTextLine(this);
    m_icon = new Engine::cPicture(this);
    // It shows itself, but a file that leaves it disabled keeps it out of the update pass for ever.
    if (!loadEffectFile(kFile, [this](const Engine::iXML& root) { load(root); }) || !isOwnEnabled())
    {
        m_ended = true;
        destroyLater(this);
        return;
    }
    moveOrEnd(m_start_offset + position);
    if (m_ended)
        return;
    // A rise of no time has no velocity: the travel starts in the first update.
    m_velocity = m_rise_time > 0.0f ? m_rise * (1.0f / m_rise_time) : Vector2();
    setAllAlpha(1.0f);
    m_number->setText(L"+" + intToWString(amount));
    m_number->show();
    show();
}

void cExpEffect::load(const Engine::iXML& node)
{
    Engine::cPicture::load(node);
    Engine::iXML* child = nullptr;
    if (node.getChild("ExpaNumber", child) && child)
        m_number->load(*child);
    // A kind outside the table loads no icon and leaves the start offset at zero.
    if (m_kind >= 0 && m_kind < static_cast<int>(std::size(kKindKeys)))
    {
        const sKindKeys& keys = kKindKeys[m_kind];
        if (node.getChild(keys.icon, child) && child)
            m_icon->load(*child);
        parseVector2(m_start_offset, node.getAttribute(keys.offset));
    }
    parseFloat(m_show_time, node.getAttribute(L"show_time"));
    parseFloat(m_speed, node.getAttribute(L"speed"));
    parseVector2(m_end_position, node.getAttribute(L"end_pos"));
    parseVector2(m_rise, node.getAttribute(L"fly_up_dir"));
    parseFloat(m_rise_time, node.getAttribute(L"fly_up_time"));
}

void cExpEffect::update()
{
    Engine::cPicture::update();
    if (m_ended)
        return;
    const float dt = frameTime();
    if (m_rise_time > 0.0f)
    {
        m_rise_time -= dt;
        if (m_rise_time > 0.0f)
            moveOrEnd(getPosition() + m_velocity * dt);
        else
            startTravel();
        return;
    }
    // Reached after arrival, and also when startTravel() found no way to go and left the time at
    // 0.
    if (!(m_travel_time > 0.0f))
    {
        m_ended = true;
        destroyLater(this);
        return;
    }
    m_travel_time -= dt;
    moveOrEnd(getPosition() + m_velocity * dt);
    float alpha = getAlpha();
    // The time left decides the direction of the fade. With 5 s of travel and a show time of 1 s,
    // alpha falls to about 0 in the first second, stays there, and climbs again once 1 s is left.
    if (m_show_time < m_travel_time)
    {
        if (alpha > 0.0f)
            alpha -= m_fade_rate * dt;
    }
    else if (alpha < 1.0f)
        alpha += m_fade_rate * dt;
    setAllAlpha(alpha);
}

void cExpEffect::moveOrEnd(const Vector2& point)
{
    if (isFiniteVector(point))
    {
        setPosition(point);
        return;
    }
    // Numbers that ran away are not drawn: the effect ends instead.
    m_ended = true;
    destroyLater(this);
}

void cExpEffect::startTravel()
{
    const Vector2 way = m_end_position - getPosition();
    const float length = way.length();
    // A speed of 0 or below (or a point already at the end) has no travel: the effect ends.
    if (!(m_speed > 0.0f) || !(length > 0.0f) || !std::isfinite(length / m_speed))
    {
        m_travel_time = 0.0f;
        return;
    }
    m_travel_time = length / m_speed;
    // The two fades must not overlap: a travel of 1.5 s with a show time of 1 s cuts the show time
    // to 0.75 s, half for each fade.
    if (m_travel_time < 2.0f * m_show_time)
        m_show_time = m_travel_time / 2.0f;
    m_velocity = way * (1.0f / m_travel_time);
    // A show time of 0 gives rate 0, which avoids the division and keeps the alpha as it is.
    m_fade_rate = m_show_time > 0.0f ? 1.0f / m_show_time : 0.0f;
}

void cExpEffect::setAllAlpha(float alpha)
{
    setAlpha(alpha);
    m_number->setAlpha(alpha);
    m_icon->setAlpha(alpha);
}
