#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cState.h"
#include "game/farm/cActionArea.h"

namespace Engine
{
class cPicture;
class cSound;
} // namespace Engine
struct sPlacedObject;

// A placed object the player picks up and sets down on the farm: seed packages, sprinklers, spades,
// scythes and hotbeds. It keeps no state of its own: its record in the game state's placed objects
// (found by its uid, the area's id) holds the model, position, drag state, paid flag, uses and timers.
//
// A press on a lying object and a pull of 4 units makes it follow the cursor (one object at a time);
// while it follows, every press goes to it where it is made: a fit place sets it down (as does the
// release of a pull), an unfit one is refused in words, and the first set-down of a newly bought object
// charges its price. A click on a lying tool sends the farmer to take it. While the farmer carries it,
// its place shows the paler carried look.
class cInstrument : public cActionArea
{
public:
    // The cursor must move this far (squared) from the press before the object follows it.
    static constexpr float kPullDistanceSquared = 16.0f;

    // Builds the area; an object following the cursor (drag state 2) becomes the dragged instrument.
    // Its record must exist before the view is built.
    cInstrument(int uid, Engine::cView* parent, int drag_state, int type);
    ~cInstrument() override;

    // Stores the drag state in the record; following the cursor drops the hover mark.
    virtual void setDragState(int state);
    // Whether the object may be set down with its centre at the point: inside the farm's work
    // rectangle and clear of the warehouse and the water source.
    virtual bool canPlaceAt(const Vector2& point);
    // The same test where a click at the cursor now would set it down.
    bool canPlaceAtCursor();
    // Why the object may not be set down with its centre at the point, in the player's words: what lies
    // there. The subclasses name their own rules; a fit place gets the words of no rule of the base.
    virtual std::wstring whyUnfitAt(const Vector2& point);
    // Where an object kept on the cursor after a refusal may go, said after the reason ("" when the
    // reason says it).
    virtual std::wstring placeHint() const;
    // The carried look while the farmer carries it, else the normal look.
    virtual void refreshLook();
    // The hover colour and widgets of the object; off also lets the tip fade.
    virtual void setHighlighted(bool on);

    int getDragState() const;
    // Moves the foot (and every child) and the record's position.
    virtual void moveTo(const Vector2& point);
    void playPurchaseSound();
    // The record of this object, null when it is gone.
    sPlacedObject* getRecord() const;
    const Vector2& getGrabOffset() const { return m_grab_offset; }
    const DXColor& getFitColor() const { return m_fit_color; }
    const DXColor& getUnfitColor() const { return m_unfit_color; }
    const DXColor& getHighlightColor() const { return m_highlight_color; }
    const DXColor& getNormalColor() const { return m_normal_color; }
    Engine::cPicture* getShadow() const { return m_shadow; }

    void update() override;
    void load(const Engine::iXML& node) override;
    // A placed object shows no hover or pressed frame of its own.
    void applyState(int /*state*/) override {}
    void onMouseDown() override;
    void onMouseUp() override;
    // The highlight rule of the placed objects: only the topmost one under the cursor lights up.
    void onMouseEnter() override;
    void onMouseLeave() override;

    // Lights the topmost tool under the cursor, unless a tool follows the cursor (a plot the cursor
    // leaves onto a tool lying on it calls this).
    static void highlightTopmostTool();
    // Lights or darkens an area by its kind: a tool by its highlight, a plot back to its plain look.
    static void setAreaHighlighted(cActionArea* area, bool on);

protected:
    // Whether the object set down with its centre at the point would cover the area: their rectangles
    // meet and so do their visible pixels, where masks tell them.
    bool wouldCover(const Vector2& centre, const cActionArea& area) const;
    // The first other shown area of the type mask the object set down at the point would cover, or null.
    const cActionArea* findCoveredArea(const Vector2& centre, int type_mask) const;
    // While it hangs on the cursor, the presses its capture brings it: unless a window pauses the game over
    // the farm (a shop sliding away after the purchase is none).
    bool takesCapturedPresses() const override;
    // The head-up display's scene and menu buttons stay shut while something is held: a press on them is
    // the held object's to answer. Any other control over the farm keeps its presses.
    bool leavesPressTo(const Engine::cButtonPrototype& control) const override;
    // Loads the object from its description file (kept by the resource manager for every object of
    // the kind); a damaged file is reported and the object keeps its empty look.
    bool loadDescription(const std::string& file);
    // Steps of the highlight rule after the tip base's enter: the dragged object alone lights up while
    // one follows the cursor; otherwise the topmost area of the mask under the cursor, the others go dark.
    void highlightOnEnter(int type_mask);
    // The tip base's enter and leave, without the highlight rule.
    void enterTip();
    void leaveTip();
    // Shows the text in the index-th text line of the tip, when there is one.
    void setTipText(std::size_t index, const std::wstring& text);
    // The plain press and release of a tip button (no pick-up, no farmer task).
    void pressTipButton();
    void releaseTipButton();

    const Engine::cState& getNormalLook() const { return m_normal_look; }
    Engine::cState& normalLook() { return m_normal_look; }
    Engine::cState& carriedLook() { return m_carried_look; }
    // Whether the farmer carries this object now.
    bool isCarried() const;
    // A hotbed or sprinkler still being installed: it cannot be picked up.
    bool isInstalling() const;

private:
    // What the first set-down of an unpaid object costs, by its kind.
    std::int32_t firstPlacementPrice(const sPlacedObject& record) const;
    // Sets the object down at the cursor; when the place is unfit or the money is short for its first
    // placement it refuses the set-down, saying why, and answers false.
    bool setDownAtCursor();
    // The refused set-down: the wrong-action sound and words at the cursor saying why; an unpaid object
    // goes, a paid one (and in the seed lesson one the money pays for, the free one among them) keeps
    // following the cursor.
    void refuseSetDown(const std::wstring& why);
    // While it follows the cursor it hangs tilted in the hand over everything on the farm, its shadow
    // left on the ground below it: it never looks like an object lying there.
    void showHeld(bool held);
    bool isSeedLessonRunning() const;

    std::string m_layout_file;
    DXColor m_fit_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_unfit_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_highlight_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_normal_color{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::cSound* m_take_sound = nullptr;
    Engine::cSound* m_drop_sound = nullptr;
    Engine::cSound* m_purchase_sound = nullptr;
    Engine::cSound* m_unfit_sound = nullptr;
    Vector2 m_press_point;
    Vector2 m_grab_offset;
    Engine::cState m_normal_look;
    Engine::cState m_carried_look;
    Engine::cPicture* m_shadow = nullptr;
    bool m_shows_held = false;
};

// The HUD's wrong-action sound for a refused action on the farm; silent while there is no HUD.
void playWrongActionSound();
// A click on the farm refused: the wrong-action sound and the words rising over the point.
void refuseOnFarm(const std::wstring& why, const Vector2& over);
