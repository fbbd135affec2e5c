#pragma once

#include "engine/ui/cButton.h"

namespace Engine
{

// A slider: the track (this button) with a draggable knob (cSlider, a child) that sets a value between
// Min, at the left (top) end of the track, and Max, at the right (bottom) end.
//
// Pressing the track or the knob starts dragging; while dragging, each update sets the value from the
// cursor's place along the track (limited to the track) and reports each change to the value callback.
// The release, hiding or disabling ends the dragging. Both ends of the drag are reported to the drag
// callback. setValue and setValueAndRange place the knob without any report and without limiting the
// value.
//
// A range of nothing (Max equal to Min) or a track without length has no place for other values: the
// knob rests at the start of the track and dragging gives Min.
class cScrollBox : public cButton
{
public:
    enum : int
    {
        LayoutHorizontal = 0,
        LayoutVertical = 1,
    };

    using ValueCallback = void (*)(cScrollBox* box, float value);
    using DragCallback = void (*)(cScrollBox* box, bool dragging);

    // The knob: a button whose press and release start and end the dragging of its scroll box.
    class cSlider : public cButton
    {
    public:
        explicit cSlider(cScrollBox* box);
        void onMouseDown() override;
        void onMouseUp() override;
        // Ends the dragging before the knob is hidden or disabled.
        void onHide() override;
        void onDisable() override;

    private:
        cScrollBox* m_box;
    };

    // Horizontal, range 0 ... 0, value 0, with a new knob.
    explicit cScrollBox(cView* parent = nullptr);
    // Deletes the knob first, so that it never reaches back into a scroll box being taken apart.
    ~cScrollBox() override;

    // The track's button keys, the child Slider (into the knob), Max, Min, Value (absent keep) and
    // Layout (absent: horizontal); then the knob is placed. A range of nothing or a track without length
    // is reported to the "error" log.
    void load(const iXML& node) override;
    // While dragging: the value under the cursor (replaces the button's update).
    void update() override;
    // Ends the dragging.
    void onDisable() override;
    // The button's press, then the dragging starts (when the press was taken) and the knob goes to the
    // cursor at once, so that a click on the track moves it even when released within the frame.
    void onMouseDown() override;
    // The button's release, then the dragging ends.
    void onMouseUp() override;

    virtual DragCallback getDragCallback() const { return m_drag_callback; }
    virtual void setDragCallback(DragCallback callback) { m_drag_callback = callback; }
    virtual ValueCallback getValueCallback() const { return m_value_callback; }
    virtual void setValueCallback(ValueCallback callback) { m_value_callback = callback; }

    // Value, then the knob is placed; no report, no limit.
    void setValue(float value);
    void setValueAndRange(float value, float minimum, float maximum);
    // Puts the knob at Value's place along the track, centred across it.
    void placeSlider();

    float getValue() const { return m_value; }
    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    int getLayout() const { return m_layout; }
    void setLayout(int layout) { m_layout = layout; }
    bool isDragging() const { return m_dragging != 0; }
    cSlider* getSlider() const { return m_slider; }

private:
    void startDrag();
    void endDrag();
    // The value under the cursor, reported and shown when it changed.
    void followCursor();
    // The track's ends along the layout's axis; false for a layout without an axis.
    bool trackEnds(float& lo, float& hi) const;

    cSlider* m_slider = nullptr;
    int m_layout = LayoutHorizontal;
    std::uint8_t m_dragging = 0;
    float m_max = 0.0f;
    float m_min = 0.0f;
    float m_value = 0.0f;
    ValueCallback m_value_callback = nullptr;
    DragCallback m_drag_callback = nullptr;
};

} // namespace Engine
