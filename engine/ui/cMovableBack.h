#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cBack.h"

namespace Engine
{

class cControl;
class cPicture;

// A back panel whose whole content slides at constant speed between HiddenPlace, where it rests while
// closed, and WorkPlace, where it is used. The shops, the warehouse, the production area, the market
// and the farm scene slide in when opened and out when closed.
//
// The panel moves one inner picture, the holder; everything inside it follows. The decorations live in
// the holder. Inside the holder is the content control, hidden for the whole slide and shown again at
// rest: widgets under the holder slide in view, widgets under the content control vanish while sliding.
class cMovableBack : public cBack
{
public:
    enum SlideKind : int
    {
        AtRest = 0,
        SlideOut = 1,
        SlideIn = 2,
    };

    explicit cMovableBack(cView* parent = nullptr);
    ~cMovableBack() override;

    // One slide step while the panel is in the update pass.
    void update() override;
    // The back's keys and decorations, then MoveSpeed, HiddenPlace and WorkPlace; the holder is put at
    // the work place and the decorations move into it, so their positions are positions at work.
    void load(const iXML& node) override;

    // Starts a slide of the holder from one place to another (kind SlideIn calls onSlideInStart first);
    // kind AtRest stops a running slide where the holder is.
    void slide(int kind, const Vector2& from, const Vector2& to);

    // Called when a slide in ends. Empty.
    virtual void onSlidIn() {}
    // Called when a slide out ends; hides the panel.
    virtual void onSlidOut();
    // Called when a slide in starts, before anything moves. Empty.
    virtual void onSlideInStart() {}

    cPicture* getBackPicture() const { return m_holder; }
    cControl* getContentControl() const { return m_content; }
    bool isMoving() const { return m_kind != AtRest; }
    bool isSlidingOut() const { return m_kind == SlideOut; }

    float getMoveSpeed() const { return m_move_speed; }
    // Speeds of 0 or less would never end a slide; they are ignored.
    void setMoveSpeed(float speed);
    const Vector2& getHiddenPlace() const { return m_hidden_place; }
    void setHiddenPlace(const Vector2& place) { m_hidden_place = place; }
    const Vector2& getWorkPlace() const { return m_work_place; }
    void setWorkPlace(const Vector2& place) { m_work_place = place; }

private:
    cPicture* m_holder;
    Vector2 m_from;
    Vector2 m_to;
    int m_kind = AtRest;
    Vector2 m_velocity;
    float m_move_speed = 2400.0f;
    float m_remaining = 0.0f;
    cControl* m_content;
    Vector2 m_hidden_place;
    Vector2 m_work_place;
};

} // namespace Engine
