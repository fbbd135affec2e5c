#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

namespace Engine
{
class cSound;
}

// The picture of one award, drawn from its row of "Awards/Awards.xml". The award manager presents an
// earned award with it: the picture grows from nothing into its panel place, plays its animation a set
// number of times, waits while the congratulation panel is open, then flies into its button on the
// awards screen, shrinking to the button's size on the way. Each award button keeps one more for
// hovering: it grows over the button while the mouse rests there and shrinks back.
class cAward : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Awards/Awards.xml";
    // Linear texture filtering for this control.
    static constexpr unsigned kSmoothFilter = 0x20;

    enum State : int
    {
        Growing = 0,
        LoopsDone = 1,
        Playing = 2,
        PanelOpen = 3,
        Flying = 4,
        AtRest = 5,
        HoverGrowing = 6,
        Hovered = 7,
        HoverShrinking = 8,
    };

    // Loads the award's row (a missing file or row leaves the picture without a look, logged), then
    // starts growing from size (0, 0).
    cAward(Engine::cView* parent, int award_index);
    // Hides and disables itself and gives its sound back.
    ~cAward() override;

    // One step of the current state.
    void update() override;
    // The award's row of the document's "Awards": its texts, the picture of its "Effect" with the
    // flight's keys, the size of its "Button"; then the document's "Sound".
    void load(const Engine::iXML& root) override;

    // Sets the state; 5 also sets the growth to 1, and every state but 6 and 8 restarts the animation.
    void setState(int state);
    int getState() const { return m_state; }
    int getAwardId() const { return m_award_index; }
    // Where the flight ends: the award's button.
    void setTarget(const Vector2& target) { m_target = target; }
    const Vector2& getTarget() const { return m_target; }
    const Vector2& getPanelPosition() const { return m_panel_position; }
    const Vector2& getButtonSize() const { return m_button_size; }
    const Vector2& getBaseSize() const { return m_base_size; }
    int getLoopCount() const { return m_loop_count; }
    const std::wstring& getPanelText() const { return m_panel_text; }
    const std::wstring& getCongratulation() const { return m_congratulation; }

private:
    void stepGrowing(float dt);
    void stepPlaying(float dt);
    void stepFlying(float dt);
    void stepHoverGrowing(float dt);
    void stepHoverShrinking(float dt);
    void setSmoothFilter(bool on);
    void playSound();

    int m_state = Growing;
    float m_base_depth = 0.0f;
    Vector2 m_base_size;
    Vector2 m_button_size;
    float m_scale = 0.0f;
    float m_appear_speed = 1.0f;
    float m_hover_scale = 1.0f;
    float m_hover_speed = 1.0f;
    int m_loop_count = 1;
    bool m_hovering = false;
    std::wstring m_panel_text;
    std::wstring m_congratulation;
    Vector2 m_target;
    Vector2 m_panel_position;
    Vector2 m_start_position;
    float m_move_speed = 0.0f;
    Engine::cSound* m_sound = nullptr;
    int m_award_index = 0;
    // Made without parent: the picture of a presentation, not a button's hover picture.
    bool m_presented = false;
};
