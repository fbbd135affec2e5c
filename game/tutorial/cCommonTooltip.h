#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/sTutorialStep.h"

namespace Engine
{
class cButtonPrototype;
class cControl;
class cMultilineText;
class cPicture;
class cState;
class cTextAnimButton;
}

class SeenPicture;

// The tutorial's hint bubble ("Tutorial/CommonTooltip.xml"): a bubble sized to its text, a personage
// beside it whose face changes per step, a Continue button and an arrow bobbing toward what the step
// is about. An information tooltip waits for its Continue (a player reads at his own pace; the step's
// own action may close it too); an action tooltip closes when its step's condition holds. Either close
// finishes the tutorial's showing step.
class cCommonTooltip : public Engine::cView
{
public:
    enum Type : int
    {
        kPlain = 0,
        kInformation = 1,
        TOOLTIP_ACTION = 2,
    };

    // Screen halves that decide the arrow's side.
    static constexpr float kScreenMiddleX = 400.0f;
    static constexpr float kScreenMiddleY = 300.0f;
    // Distance the arrow slides toward its tip, and phase units per second.
    static constexpr float kArrowTravel = 8.0f;
    static constexpr float kArrowPhaseSpeed = 2.0f;
    // The arrow picture's tip lies this far in from its corner, on both axes.
    static constexpr float kArrowTipInset = 4.0f;
    // How far into the target's picture, on both axes, the tip reaches at the end of its bob where the
    // picture is seen up to its edge: further than the bob and kTipWellInside, so that the tip stays
    // well inside the target all the way.
    static constexpr float kTipDepth = 14.0f;
    // How far from the corner it points to (across and down together) the arrow's picture is its tip: the
    // tip's inset and depth, and a unit for the picture's place cut to whole units, on both axes. Where
    // only the tip lies on a target, the arrow hides nothing of it.
    static constexpr float kArrowTipReach = 2.0f * (kArrowTipInset + kTipDepth + 1.0f);
    // The same for the arrow's whole head, which may lie on its target where the tip alone cannot: its
    // shaft never does.
    static constexpr float kArrowHeadReach = 43.0f;
    // How far round either end of the tip's bob no other thing of the target's kind takes a click, where
    // the target allows: a tip on a corner that two plots share would seem to name both.
    static constexpr float kTipClearance = 14.0f;
    // How far round the tip, all along its bob, the target's picture is seen (opaque): the tip lies
    // inside what the player sees of the target, not on its edge or its transparent corners; and, where
    // the picture leaves room, well inside it, past its outline (a plot's rim, its corner).
    static constexpr float kTipInsidePicture = 2.0f;
    static constexpr float kTipWellInside = 6.0f;
    // Seconds between two looks at whether the tip still fits where it was put: often enough to follow a
    // walking figure, seldom enough to cost nothing.
    static constexpr float kAimCheckPeriod = 0.25f;

    explicit cCommonTooltip(Engine::cView* parent);
    ~cCommonTooltip() override;

    // An action bubble closes when its condition holds; an information bubble whose target went out of
    // sight goes, its step not done; the arrow's bobbing, then arrange.
    void update() override;
    // The view's keys; the five widgets; BorderMargin, ArrowOffset, PointedOffset and the personage
    // looks.
    void load(const Engine::iXML& root) override;
    // Loads "Tutorial/CommonTooltip.xml"; false (logged) when it is missing or damaged.
    virtual bool loadLayout();
    // Places text, Continue button and arrow around the anchor.
    virtual void arrange();

    // Opens the bubble with this text and face. Throws "cCommonTooltip::startup with type
    // TOOLTIP_ACTION: invalid pointer" for an action tooltip without a condition.
    void startup(const std::wstring& text, int smiley, const Vector2& personage_offset,
                 const Vector2& tooltip_position, int type, Engine::cView* target, const Vector2& point,
                 const tStepCondition& condition, bool point_at_control);

    // What was asked of the next opening (areas to keep clear, controls counted with the target) is
    // forgotten: the step did not open after all.
    void forgetNextOpening();
    // The next opening keeps its bubble and face clear of the area as well (a control its text names);
    // the opening after it forgets it.
    void keepClearOf(const RectF& area) { m_keep_clear.push_back(area); }
    // At the next opening the control counts as part of the target: a click on both at the arrow's tip
    // is the target's (a picture lying on the card that buys it); the opening after it forgets it.
    void countWithTarget(const Engine::cView* control) { m_with_target_next.push_back(control); }
    // The rectangle on screen the bubble points at: the target control's picture, or a small square
    // round the pointed point; false when the bubble points at nothing.
    bool getTargetArea(RectF& area) const;
    // Where the arrow's tip ends its bob: on the target's picture, at a place where a click reaches the
    // target and nothing else, or the pointed point; false when the arrow aims nowhere.
    bool getAimPoint(Vector2& point) const;

    // While a screen hides the scene (the in-game menu, the awards) the bubble, its face and its arrow
    // are put away and stand still; when it goes they come back as they were, while the bubble's
    // opening is still live and the tutorial still shows a step.
    void setCoveredByScreen(bool covered, bool step_showing);
    bool isCoveredByScreen() const { return m_covered; }

    // -1 gives back the layout's value.
    void setTextMult(float multiplier);
    void setTextInterlinear(float interlinear);
    // The personage's face n; an index outside the looks keeps the current face and is logged.
    void setSmiley(int smiley);

    // Continue: fade out and finish the showing step.
    static void onContinueClick(Engine::cButtonPrototype* button);

    int getTooltipType() const { return m_type; }
    Engine::cView* getTarget() const { return m_target; }
    // Where the arrow aims, or its offset from the target while it follows a moving control.
    const Vector2& getPointedPoint() const { return m_pointed_point; }
    bool pointsAtControl() const { return m_point_at_control; }
    int getSmiley() const { return m_smiley; }
    std::size_t getLookCount() const { return m_looks.size(); }
    const Vector2& getArrowBase() const { return m_arrow_base; }
    const Vector2& getArrowStep() const { return m_arrow_step; }
    Engine::cPicture* getTooltipImage() const { return m_image; }
    Engine::cPicture* getPersonage() const { return m_personage; }
    Engine::cPicture* getArrow() const { return m_arrow; }
    // Where the arrow's picture is opaque (empty when its picture could not be read).
    const BubblePlacement::OpaqueCells& getArrowCells() const { return m_arrow_cells; }
    Engine::cTextAnimButton* getContinueButton() const { return m_continue; }
    Engine::cMultilineText* getText() const { return m_text; }

protected:
    // How the tip fits at the points of its bob, best first: well inside the target's picture (seen all
    // along its bob, see SeenPicture) where a click reaches the target and nothing else; inside it, near
    // its edge; on it, but something else takes the click there too; off the picture somewhere, which is
    // never chosen.
    enum TipFit : int
    {
        kWellInside = 0,
        kOnPicture = 1,
        kSharedClick = 2,
        kOffPicture = 3,
    };

    // Where the arrow aims, its offset from there and the side it comes from (+1 from the left or the
    // top, -1 from the right or the bottom), as arrange places it; false when it aims nowhere.
    bool arrowAim(Vector2& aim, Vector2& offset, Vector2& side) const;
    // Where the arrow's centre starts its bob and how far it moves toward its tip over the bob.
    void arrowTrack(const Vector2& aim, const Vector2& offset, const Vector2& side, Vector2& base,
                    Vector2& step) const;
    // The rectangle the arrow's picture covers at any point of its bobbing.
    RectF arrowBox(const Vector2& aim, const Vector2& offset, const Vector2& side) const;
    // The aim that brings the arrow's tip, at the end of its bob, onto the point.
    Vector2 aimForTipAt(const Vector2& point, const Vector2& offset, const Vector2& side) const;
    // The arrow's picture at a phase of its bob (0 its start, 1 its end), as arrange() places it.
    RectF arrowQuad(const Vector2& aim, const Vector2& offset, const Vector2& side, float phase) const;
    // Whether no more of the arrow than lies within the reach of the corner it points to (see
    // kArrowTipReach) lies where the target's picture takes a click, all along the bob.
    bool onlyHeadOn(const Engine::cControl& target, const Vector2& aim, const Vector2& offset,
                    const Vector2& side, float reach) const;
    // The side the arrow comes from and the point on the target its tip reaches, chosen once per opening
    // among the four sides and the places across the target's picture: one where the target's picture is
    // seen under the tip all along its bob (SeenPicture), a click at the tip reaches the target alone and
    // only the arrow's head lies on the target, and where the arrow covers the least of what else is on
    // screen (its own quarter's side and the near corner first).
    void chooseAim();
    // The controls an arrow at the target may come across: those within its reach, less the controls
    // counted with the target.
    std::vector<BubblePlacement::sNeighbour> aimNeighbours(const Engine::cControl& control,
                                                           const Vector2& offset) const;
    // How far the tip moves over its bob, on each axis, for the arrow's offset.
    static Vector2 bobOf(const Vector2& offset);
    // How the tip fits whose bob ends at the point, coming from the side.
    static TipFit tipFit(const Engine::cControl& control, const std::vector<BubblePlacement::sNeighbour>& neighbours,
                         const SeenPicture& seen, const Vector2& end, const Vector2& side, const Vector2& bob);
    // Now and then, whether the chosen tip still fits as well as when it was chosen (the target walks, a
    // figure passes over it): when it does not, the aim is chosen again.
    void keepAimFitting(float dt);
    // The first of the bubble's candidate places (the step's own first) where bubble and face stay
    // clear of the target, the arrow and the areas to keep clear; the step's own place when none is.
    Vector2 clearPlace(const Vector2& own_place, const Vector2& personage_offset, float half_width) const;
    // The personage's x beside a bubble at that place.
    float personageX(const Vector2& place, const Vector2& personage_offset, float half_width) const;
    // Reads where the arrow's picture is opaque, so that only what the player sees of it counts.
    void loadArrowCells(const Engine::iXML& root);
    // Loads the file through load; false, logged, when it cannot.
    bool loadLayoutFrom(const char* file);
    // Anchor and personage for a bubble at the given place; (0, 0) and (0, 0) keep the bubble where it
    // is. personage_x is the personage's x when it moves.
    void placeBubble(const Vector2& tooltip_position, const Vector2& personage_offset, float personage_x);
    // Hides at once, then fades in.
    void open();
    // Finishes the tutorial's showing step, once per opening.
    void finishShowingStep();
    // Whether the bubble points at a view that is gone or no longer on screen (its panel closed), while
    // no screen covers the game.
    bool targetOutOfSight() const;

    // The layout file being read, named in its log lines.
    const char* m_layout_file = "Tutorial/CommonTooltip.xml";
    tStepCondition m_condition;
    Engine::cView* m_target = nullptr;
    int m_type = -1;
    Vector2 m_anchor;
    Vector2 m_pointed_point;
    Vector2 m_text_position;
    Vector2 m_button_position;
    Vector2 m_border_margin;
    Vector2 m_pointed_offset;
    std::vector<std::unique_ptr<Engine::cState>> m_looks;
    int m_smiley = -1;
    Engine::cPicture* m_image = nullptr;
    Engine::cPicture* m_personage = nullptr;
    Engine::cTextAnimButton* m_continue = nullptr;
    Engine::cMultilineText* m_text = nullptr;
    Engine::cPicture* m_arrow = nullptr;
    BubblePlacement::OpaqueCells m_arrow_cells;
    float m_layout_multiplier = 1.0f;
    float m_layout_interlinear = 40.0f;
    bool m_point_at_control = false;
    // The arrow aims at the target's own place (not at a point the raiser gave): it then stops at the
    // target's near corner instead of covering it.
    bool m_aim_at_target = false;
    // The opening was given a control or a point to aim at (otherwise an information bubble hides its
    // arrow).
    bool m_aims = false;
    // What chooseAim chose: the side, and the tip's end from the target's centre.
    bool m_aim_chosen = false;
    Vector2 m_aim_side;
    Vector2 m_tip_from_centre;
    // How the chosen tip fitted, and the time to the next look at whether it still does.
    TipFit m_aim_fit = kWellInside;
    float m_aim_check_countdown = 0.0f;
    // Areas kept clear by the next opening, and by the one on screen.
    std::vector<RectF> m_keep_clear;
    // Controls counted as part of the target, at the next opening and at the one on screen.
    std::vector<const Engine::cView*> m_with_target_next;
    std::vector<const Engine::cView*> m_with_target;
    std::vector<RectF> m_clear_areas;
    Vector2 m_arrow_offset;
    Vector2 m_arrow_base;
    Vector2 m_arrow_step;
    float m_arrow_phase = 0.0f;
    // Set by startup, cleared by the first close, so that one opening finishes its step once.
    bool m_open = false;
    // A screen stands over the game; whether the bubble comes back when it goes, and fading in.
    bool m_covered = false;
    bool m_back_after_cover = false;
    bool m_fade_in_after_cover = false;
};
