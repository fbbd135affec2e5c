#pragma once

#include "engine/ui/cAnimButton.h"

namespace Engine
{

// A two-state switch: an animated button with a tick picture (a child) shown exactly while Checked is
// set. Each click flips Checked and reports the new value to the check callback; setChecked changes the
// value without a report, and the tick follows in the button's next update.
class cCheckButton : public cAnimButton
{
public:
    using CheckCallback = void (*)(cCheckButton* button, bool checked);

    // Unchecked, with a hidden tick.
    explicit cCheckButton(cView* parent = nullptr);

    // The animated button's keys, then the child Tick (into the tick picture) and Checked (absent
    // keeps the value); the tick is shown or hidden at once to match.
    void load(const iXML& node) override;
    // The button's update, then the tick is shown or hidden to match Checked.
    void update() override;
    // A release that is a click (over the button, input not blocked) flips Checked after the click
    // callback and then calls the check callback.
    void onMouseUp() override;

    virtual CheckCallback getCheckCallback() const { return m_check_callback; }
    virtual void setCheckCallback(CheckCallback callback) { m_check_callback = callback; }
    virtual bool isChecked() const { return m_checked != 0; }
    virtual void setChecked(bool checked) { m_checked = checked ? 1 : 0; }

    cPicture* getTick() const { return m_tick; }

private:
    // Shows or hides the tick at once when it does not match Checked.
    void syncTick();

    CheckCallback m_check_callback = nullptr;
    cPicture* m_tick = nullptr;
    std::uint8_t m_checked = 0;
};

} // namespace Engine
