#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/cPicture.h"

namespace Engine
{

class cSound;

// The base of every clickable element: a picture with a four-value state, plain-function callbacks for
// press, click, hover and unhover, a Click and a Hover sound, and an optional pixel mask for its hit
// test.
//
// While it is enabled the button listens to the input service for the primary mouse button (pressed
// 520, released 512) and for mouse moves, and turns them into state changes against the logic's cursor:
//   from      event                              to   callbacks
//   any       disable                            0    -
//   -1, 0     enable, cursor outside             1    -
//   -1, 0, 1  enable or move, cursor inside      2    hover
//   2         move outside                       1    unhover
//   1, 2      press inside, effectively enabled  3    unhover, press
//   3         release inside                     2    hover, click
//   3         release outside                    1    unhover
// A pressed button stays pressed while the cursor wanders off; only the release decides. Hover is decided
// by mouse moves (and by enabling), so a button that moves under a resting cursor is not hovered.
//
// Deep processing: among the deep-processing buttons under the cursor only the one with the largest draw
// depth reacts. The mouse handlers of the input poll pick it (the captured button, process-wide) and
// note what it is to do; its update in the same frame does it, after every mouse move was seen.
//
// Press capture (as a window system's mouse capture): while a button holds the capture and takes presses
// (takesCapturedPresses, and it is enabled, shown, not greyed and its input not blocked), every press of
// the primary button goes to it wherever it is made, without a hit test, and no other button takes that
// press, also when the holder gives the capture up while it answers. The capture covers a scope, the view
// the holder belongs to (a scene): a shown button outside the scope that answers the press where it is
// made (the head-up display over the scene, a bubble) keeps it, unless the holder leaves no press to that
// button (leavesPressTo); no button of the scope takes that press then, the holder neither.
//
// A button that answers a press may also keep it for itself (takePress): no button that hears the press
// after it takes it then.
//
// A greyed button (setGreyed) is an offer the player cannot take now: enabled as a view, it shows the
// disabled look (state 0) and is never pressed or clicked, yet it still hears the cursor come and go
// (onMouseEnter and onMouseLeave, without the hover callbacks or sound), so that a tip on it can say why
// it is greyed, and a press on it calls its greyed-press callback, so that the press can be told why as
// well. A disabled button hears nothing at all.
//
// Every event is ignored while the button's input is blocked (cView::blockInput). Callbacks may hide,
// disable or destroyLater the button; a button deleted by its own callback is not touched afterwards.
class cButtonPrototype : public cPicture
{
public:
    enum : int
    {
        StateNone = -1, // constructed, no state shown yet
        StateDisabled = 0,
        StateNormal = 1,
        StateHover = 2,
        StatePressed = 3,
    };

    // Called with the button.
    using Callback = void (*)(cButtonPrototype* button);
    // The hit mask: mask[column][row], 1 where the mask picture is opaque.
    using Mask = std::vector<std::vector<int>>;

    explicit cButtonPrototype(cView* parent = nullptr);
    // The picture copy, the state, the six callbacks, the sounds (shared), the mask and the flags; the
    // copy's sounds are switched on.
    cButtonPrototype(const cButtonPrototype& other);
    // Unregisters the handlers, releases the sounds, gives up the captures.
    ~cButtonPrototype() override;

    int getType() const override { return 2; }
    // The picture's update, then the action deep processing noted for the captured button.
    void update() override;
    // The control's keys, then IsDeepProcessing, SoundOnUnclick, texture_mask and the child Sounds
    // (attributes Click and Hover). A mask or sound that cannot be loaded is reported to the "error" log
    // and left out. An enabled button then tests the cursor against its loaded place and size.
    void load(const iXML& node) override;
    // Listens to the mouse; a button enabled under the cursor is hovered at once.
    void onEnable() override;
    // Stops listening; state 0.
    void onDisable() override;

    int getState() const { return m_state; }
    // Greys the button out or brings it back; a hovered button greyed loses its hover (unhover) and is
    // entered again as a greyed one.
    void setGreyed(bool greyed);
    bool isGreyed() const { return m_greyed != 0; }
    // Whether a press now could press the button: enabled and not greyed.
    bool isClickable() const { return isEnabled() && !isGreyed(); }
    // Whether the cursor rests on the greyed button.
    bool isGreyedHovered() const { return m_greyed_hover != 0; }
    // Shows the state (applyState) when it differs from the current one, then stores it.
    virtual void setState(int state);
    // How a derived button shows a state; nothing here.
    virtual void applyState(int state);

    virtual Callback getClickCallback() const { return m_click_callback; }
    virtual void setClickCallback(Callback callback) { m_click_callback = callback; }
    virtual Callback getPressCallback() const { return m_press_callback; }
    virtual void setPressCallback(Callback callback) { m_press_callback = callback; }
    // Kept for the owner; the button never calls it.
    virtual Callback getUserCallback() const { return m_user_callback; }
    virtual void setUserCallback(Callback callback) { m_user_callback = callback; }
    virtual Callback getHoverCallback() const { return m_hover_callback; }
    virtual void setHoverCallback(Callback callback) { m_hover_callback = callback; }
    virtual Callback getUnhoverCallback() const { return m_unhover_callback; }
    virtual void setUnhoverCallback(Callback callback) { m_unhover_callback = callback; }
    // Called for a press on the button while it is greyed; nothing else of a press happens then.
    Callback getGreyedPressCallback() const { return m_greyed_press_callback; }
    void setGreyedPressCallback(Callback callback) { m_greyed_press_callback = callback; }
    // The Click sound plays at the release instead of the press.
    virtual bool getSoundOnUnclick() const { return m_sound_on_unclick != 0; }
    virtual void setSoundOnUnclick(bool on) { m_sound_on_unclick = on ? 1 : 0; }
    // Both sounds play only while this is on.
    virtual bool getSoundEnabled() const { return m_sound_enabled != 0; }
    virtual void setSoundEnabled(bool on) { m_sound_enabled = on ? 1 : 0; }
    virtual bool getIsDeepProcessing() const { return m_is_deep_processing != 0; }
    virtual void setIsDeepProcessing(bool on) { m_is_deep_processing = on ? 1 : 0; }

    // Whether the point hits the button: its rotated rectangle, and with a mask an opaque mask cell.
    virtual bool hitTest(const Vector2& point) const;
    // Whether a press at the point is this button's to answer: on its hit area, neither left to a
    // control that takes it there nor ignored in the state the game is in. What a click would reach is
    // asked here.
    virtual bool answersPressAt(const Vector2& point) const { return hitTest(point); }
    // The event operations the handlers call.
    virtual void onMouseDown();
    virtual void onMouseUp();
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    // A press on the greyed button: its greyed-press callback.
    virtual void onGreyedPress();

    // Builds the hit mask from the picture's opaque pixels; an empty name means no mask. A picture that
    // cannot be loaded is reported to the "error" log and leaves no mask.
    void setHitMask(const std::string& mask_name);
    bool hasMask() const { return m_has_mask != 0; }
    const Mask& getMask() const { return m_mask; }
    cSound* getClickSound() const { return m_click_sound; }
    cSound* getHoverSound() const { return m_hover_sound; }

    // Whether the masks of two placed buttons overlap: false when their rectangles are apart, true at once
    // when neither mask is given, else whether some integer point of the common rectangle is opaque in
    // both (no angle, no mirror). Both masks are expected when one is.
    static bool overlaps(const cButtonPrototype& a, const cButtonPrototype& b, const Mask* mask_a,
                         const Mask* mask_b);
    // The same for two rectangles given by their centres and sizes (where a button would stand).
    static bool overlaps(const Vector2& centre_a, const Vector2& size_a, const Mask* mask_a,
                         const Vector2& centre_b, const Vector2& size_b, const Mask* mask_b);

    // The deep-processing button that owns the cursor, or null.
    static cButtonPrototype* getCapturedButton() { return s_captured; }

    // The button takes the press capture over, for the scope given (null: nobody holds it).
    static void capturePresses(cButtonPrototype* button, const cView* scope);
    // Gives the capture up when the button holds it.
    static void releasePresses(const cButtonPrototype* button);
    // The holder of the press capture, or null.
    static cButtonPrototype* getPressCapture() { return s_press_capture; }
    // The press whose handlers run now is answered: the buttons that hear it afterwards leave it alone.
    // Outside an input event's handlers nothing is noted.
    static void takePress();

    // The input handlers (owner: the button as a cView).
    static void handleButtonDown(void* owner);
    static void handleButtonUp(void* owner);
    static void handleMouseMove(int code, int value, void* owner);

protected:
    // The logic's cursor in virtual-screen units (far outside the screen while there is no logic).
    static Vector2 cursor();
    // Tells whether a view is still the live view it was when the check was made: callbacks may delete
    // it. Asking never touches the view.
    struct sLifeCheck
    {
        const cView* view;
        std::uint64_t serial;
        bool alive() const;
    };
    sLifeCheck lifeCheck() const { return {this, getSerial()}; }
    // Calls the callback with the button; answers whether the button outlived it.
    bool call(Callback callback);
    // Whether the holder of the press capture takes a press now; one that does not leaves the press to
    // the buttons under it, as if nobody held the capture.
    virtual bool takesCapturedPresses() const { return true; }
    // Whether the holder leaves a press to a button outside its scope that answers it. Always here.
    virtual bool leavesPressTo(const cButtonPrototype& /*button*/) const { return true; }

private:
    // Pending action of the captured button.
    enum : int
    {
        PendingNone = 0,
        PendingEnter = 1,
        PendingPress = 2,
    };

    void registerHandlers();
    void unregisterHandlers();
    void releaseCapture();
    // The holder of the press capture when it takes presses now, else null.
    static cButtonPrototype* pressHolder();
    // Whether a shown button outside the capture's scope answers a press at the point.
    static bool answeredOutsideScope(const Vector2& point);
    static bool isInScope(const cView* view);
    // The number of the input event whose handlers run now (0: none).
    static std::uint64_t runningEvent();
    void playClickSound();
    void releaseSounds();
    void mouseMoved();

    int m_state = StateNone;
    Callback m_click_callback = nullptr;
    Callback m_hover_callback = nullptr;
    Callback m_unhover_callback = nullptr;
    Callback m_press_callback = nullptr;
    Callback m_user_callback = nullptr;
    Callback m_greyed_press_callback = nullptr;
    cSound* m_click_sound = nullptr;
    cSound* m_hover_sound = nullptr;
    Mask m_mask;
    std::uint8_t m_has_mask = 0;
    std::uint8_t m_sound_enabled = 1;
    std::uint8_t m_sound_on_unclick = 0;
    std::uint8_t m_is_deep_processing = 0;
    std::uint8_t m_greyed = 0;
    std::uint8_t m_greyed_hover = 0;

    static inline cButtonPrototype* s_captured = nullptr;
    static inline int s_pending_action = PendingNone;
    static inline cButtonPrototype* s_press_capture = nullptr;
    static inline const cView* s_capture_scope = nullptr;
    // The buttons whose input handlers are registered, in the order they registered.
    static inline std::vector<cButtonPrototype*> s_listening;
    // The press last asked whether a button outside the scope answers it, and the answer.
    static inline std::uint64_t s_scope_asked_press = 0;
    static inline bool s_answered_outside_scope = false;
    // The input event of the last press that was answered for good.
    static inline std::uint64_t s_taken_press = 0;
};

} // namespace Engine
