#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cState.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cPicture;
}

// An arrow between two points of a panel, made of five pictures: a tail at the start, a head at the
// end, a straight body for each leg and a corner where it bends. It has at most two legs, one
// horizontal and one vertical; a flag tells which comes first. The building shop draws the production
// chains with it.
//
// XML: the view's keys, the pictures ArrowPic, ArrowBodyV, ArrowBodyH, ArrowTail and Corner, the
// tail's sizes VerticalTailSize and HorizontalTailSize and its looks VerticalTailState and
// HorizTailState (for an arrow leaving vertically or horizontally).
class cArrowControl : public Engine::cView
{
public:
    explicit cArrowControl(Engine::cView* parent);
    ~cArrowControl() override;

    // Creates the pictures: once per arrow.
    void load(const Engine::iXML& node) override;
    // Lays the arrow out from start to end, leaving vertically first when vertical_first is set. The
    // pieces the shape does not use are hidden; the arrow's own visibility is the caller's.
    void connect(const Vector2& start, const Vector2& end, bool vertical_first);

    Engine::cPicture* getHead() const { return m_head; }
    Engine::cPicture* getBodyV() const { return m_body_v; }
    Engine::cPicture* getCorner() const { return m_corner; }
    Engine::cPicture* getBodyH() const { return m_body_h; }
    Engine::cPicture* getTail() const { return m_tail; }
    const Vector2& getStart() const { return m_start; }
    const Vector2& getEnd() const { return m_end; }

private:
    void leaveHorizontally(int sx, int sy);
    void leaveVertically(int sx, int sy);

    Engine::cPicture* m_head = nullptr;
    Engine::cPicture* m_body_v = nullptr;
    Engine::cPicture* m_corner = nullptr;
    Engine::cPicture* m_body_h = nullptr;
    Engine::cPicture* m_tail = nullptr;
    Vector2 m_vertical_tail_size;
    Vector2 m_horizontal_tail_size;
    Engine::cState m_vertical_tail_look;
    Engine::cState m_horizontal_tail_look;
    Vector2 m_start{0.0f, 0.0f};
    Vector2 m_end{100.0f, 100.0f};
};
