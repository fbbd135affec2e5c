/*
 * Places a plate with text beside a point and fades both together. load makes the tip itself the
 * plate and collects the corner looks; placeAt picks the side and the look; startFadeIn and
 * startFadeOut only set a direction, and update moves the alpha and hides the tip at the end.
 */
#include "game/awards/cAwardTip.h"

#include "engine/devices/iGraphics.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"

namespace
{

// In the order of the Corner values, which index these names and both corner arrays.
constexpr const char* kCornerNames[] = {"UpLeftImage", "UpRightImage", "DownLeftImage", "DownRightImage"};

Vector2 screenSize()
{
    const Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    return graphics ? Vector2(float(graphics->getWidth()), float(graphics->getHeight())) : Vector2(800.0f, 600.0f);
}

} // namespace

cAwardTip::cAwardTip(Engine::cView* parent) : Engine::cPicture(parent), m_text(new Engine::cMultilineText(this))
{
    for (auto& look : m_corner_looks)
        look = std::make_unique<Engine::cState>();
}

cAwardTip::~cAwardTip() = default;

void cAwardTip::load(const Engine::iXML& root)
{
    Engine::loadChild(root, "Text", *m_text);
    // The text's place in the file counts from the plate's centre: the tip may already stand beside its
    // button when it loads, and the text goes with it.
    m_text->setPosition(getPosition() + m_text->getPosition());
    Engine::iXML* plate = nullptr;
    if (root.getChild("Podlogka", plate) && plate)
    {
        Engine::cPicture::load(*plate);
        parseVector2(m_offset, plate->getAttribute(L"Offset"));
        for (int corner = 0; corner < 4; ++corner)
        {
            Engine::iXML* look = nullptr;
            m_has_corner_look[corner] = plate->getChild(kCornerNames[corner], look) && look;
            if (m_has_corner_look[corner])
                m_corner_looks[corner]->load(*look);
        }
    }
    setAlpha(0.0f);
}

void cAwardTip::setText(const std::wstring& text) { m_text->setText(text, false); }

void cAwardTip::startFadeIn()
{
    m_fade_direction = 1.0f;
    show();
}

void cAwardTip::startFadeOut() { m_fade_direction = -1.0f; }

void cAwardTip::placeAt(const Vector2& point)
{
    const Vector2 screen = screenSize();
    const Vector2 size = getSize();
    // The corner is a sum: 1 for lying right of the point, 2 for lying below it. On an 800 x 600
    // screen, with size (200, 100) and offset (10, 5), the point (500, 100) gives x = 500 - 100 -
    // 10 = 390 and y = 100 + 50 + 5 = 155, corner 2, DownLeft.
    int corner = UpLeft;
    Vector2 place;
    if (point.x > screen.x / 2.0f)
        place.x = point.x - size.x / 2.0f - m_offset.x;
    else
    {
        corner += 1;
        place.x = point.x + size.x / 2.0f + m_offset.x;
    }
    if (point.y > screen.y / 2.0f)
        place.y = point.y - size.y / 2.0f - m_offset.y;
    else
    {
        corner += 2;
        place.y = point.y + size.y / 2.0f + m_offset.y;
    }
    m_corner = corner;
    // A corner without a look of its own keeps the plate's picture.
    if (m_has_corner_look[corner])
        assign(*m_corner_looks[corner]);
    setPosition(place);
}

void cAwardTip::update()
{
    Engine::cPicture::update();
    const Vector2 screen = screenSize();
    const Vector2 position = getPosition();
    const Vector2 half = getSize() * 0.5f;
    // The tip's own centre plus the offset serves as the new point. With the same screen, size and
    // offset, a centre at (60, 300) reaches to x = -40; placing at (70, 305) moves it to (180,
    // 250), inside the screen.
    if (position.x - half.x < 0.0f || position.x + half.x > screen.x || position.y - half.y < 0.0f ||
        position.y + half.y > screen.y)
        placeAt(position + m_offset);

    const Engine::iTime* clock = Engine::iTime::getInstance();
    const float dt = clock ? clock->getRealDelta() : 0.0f;
    float alpha = getAlpha() + m_fade_direction * dt * kFadeSpeed;
    // Strictly below zero: a tip that has just begun to fade in may still be at exactly 0 when the
    // frame took no time, and must not be hidden then.
    if (alpha < 0.0f)
    {
        alpha = 0.0f;
        hide();
    }
    else if (alpha >= 1.0f)
        alpha = 1.0f;
    setAlpha(alpha);
    m_text->setAlpha(alpha);
}
