#pragma once

#include "engine/kernel/RectF.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cView.h"

// A button standing on the ground of a scene: its position is its foot, its picture is drawn (and hit)
// "HeightOffset" above the foot, and its draw depth is the foot's y plus that offset, so that objects
// whose foot is lower on the screen draw in front.
template <class T> class cFieldObject : public T
{
public:
    explicit cFieldObject(Engine::cView* parent = nullptr) : T(parent) {}

    // T's keys, then "HeightOffset" when present.
    void load(const Engine::iXML& node) override
    {
        T::load(node);
        parseFloat(m_height_offset, node.getAttribute(L"HeightOffset"));
    }

    // Moves the foot and takes the depth from it.
    void setPosition(const Vector2& point) override
    {
        T::setPosition(point);
        T::setDeep(point.y + m_height_offset);
    }

    // The sprite is built with the centre raised by the height offset.
    void rebuild() override
    {
        T::m_position.y -= m_height_offset;
        T::rebuild();
        T::m_position.y += m_height_offset;
    }

    // Hit where the picture is drawn, the height offset above the foot.
    bool hitTest(const Vector2& point) const override
    {
        return T::hitTest(Vector2(point.x, point.y + m_height_offset));
    }

    float getHeightOffset() const { return m_height_offset; }

    // The rectangle its picture covers on screen: its size around the raised centre.
    virtual RectF pictureRect() const
    {
        const Vector2 half = T::getSize() * 0.5f;
        const Vector2 centre(T::getPosition().x, T::getPosition().y - m_height_offset);
        return RectF(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y);
    }

private:
    float m_height_offset = 0.0f;
};
