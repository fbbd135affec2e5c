#pragma once

#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cTextLine.h"

namespace Engine
{
class cPicture;
class cState;
} // namespace Engine

// A one-line text with a small icon that travels once along a polyline at constant speed while its
// alpha follows a list of keys, then deletes itself. The HUD flies one for every change of money or
// stars (see showIncome and friends below); the look, path and alpha curve all come from the file.
//
// The file's root holds the text line's keys and: "Icon" (child: the icon picture's keys), "Speed"
// (path units a second; absent: 50), "PositionPoints" (children with "position", screen points in
// path order) and "AlphaPoints" (children with "alpha" and "distance", the fraction of the path, in
// increasing distance). A file with fewer than two points, a path of length 0 or fewer than two alpha
// keys is reported once to the "error" log and its texts do not fly; a speed of 0 or below ends the
// flight at its first frame, on the last point.
class cFlyText : public Engine::cTextLine
{
public:
    struct sFlyPositionPoint
    {
        Vector2 position;
        // Path length from the first point.
        float distance = 0.0f;
        // Unit vector to the next point; zero on the last one.
        Vector2 direction;
    };

    struct sFlyAlphaPoint
    {
        float alpha = 0.0f;
        // Fraction of the whole path.
        float distance = 0.0f;
        // Alpha of the next key minus this one's; zero on the last key.
        float slope = 0.0f;
    };

    static constexpr float kDefaultSpeed = 50.0f;

    // Builds the text under the parent from the file (an empty name loads nothing). A file that cannot
    // fly leaves the text queued for deletion: it never shows.
    cFlyText(Engine::cView* parent, const std::string& file_name);
    ~cFlyText() override;

    // Throws a description when the file cannot fly (see above).
    void load(const Engine::iXML& node) override;
    void update() override;

    // Copies the look into the icon.
    void setIconLook(const Engine::cState& look);
    // Moves the whole path, and the text on it, by the offset: a file whose path is written around the
    // origin flies from wherever it is needed (a plot on the farm).
    void moveBy(const Vector2& offset);
    // Shortens what is left of the flight to the fraction (0..1] of its length, towards where the text
    // stands, at a speed slowed alike: it lasts as long, fades as it would, and travels less.
    void shortenFlight(float fraction);
    // Slows the flight to the fraction (0..1] of its speed: it travels the same path, fading as it would
    // along it, and lasts longer.
    void slowFlight(float fraction);

    bool isFinished() const { return m_finished; }
    // The file the text was built from.
    const std::string& getEffectFile() const { return m_effect_file; }
    float getSpeed() const { return m_speed; }
    float getTotalDistance() const { return m_total_distance; }
    float getTravelledDistance() const { return m_travelled_distance; }
    const std::vector<sFlyPositionPoint>& getPositionPoints() const { return m_position_points; }
    const std::vector<sFlyAlphaPoint>& getAlphaPoints() const { return m_alpha_points; }
    Engine::cPicture* getIcon() const { return m_icon; }

private:
    void finish();
    void readPositionPoints(const Engine::iXML& node);
    void readAlphaPoints(const Engine::iXML& node);
    // The alpha at the fraction f of the path, moving the alpha index forward.
    bool alphaAt(float fraction, float& alpha);

    std::string m_effect_file;
    float m_speed = kDefaultSpeed;
    float m_total_distance = 0.0f;
    float m_travelled_distance = 0.0f;
    std::size_t m_position_index = 1;
    std::size_t m_alpha_index = 1;
    std::vector<sFlyPositionPoint> m_position_points;
    std::vector<sFlyAlphaPoint> m_alpha_points;
    Engine::cPicture* m_icon = nullptr;
    bool m_finished = false;
};

// The HUD's flying texts for a change of money or stars, under the parent (the HUD's game view): the
// size of the change, without a sign, in the file of its kind. No text for a change of 0 or without a
// parent.
void showIncome(Engine::cView* parent, long long change);
void showExpense(Engine::cView* parent, long long change);
void showStarIncome(Engine::cView* parent, long long change);
void showStarExpense(Engine::cView* parent, long long change);
// Chooses between income and expense by the sign of new_value - old_value.
void showMoneyChange(Engine::cView* parent, long long old_value, long long new_value);
void showStarChange(Engine::cView* parent, long long old_value, long long new_value);
