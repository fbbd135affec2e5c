#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"

namespace Engine
{
class cMultilineText;
}

// The tip of an award button ("Awards/AwardTip.xml"): the award's description on a plate that lies
// toward the screen's centre from its point, with the plate's corner look matching the side, fading in
// and out by real time (the game's speed does not slow it).
class cAwardTip : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Awards/AwardTip.xml";
    // Alpha per second of the fades.
    static constexpr float kFadeSpeed = 3.3f;

    enum Corner : int
    {
        UpLeft = 0,
        UpRight = 1,
        DownLeft = 2,
        DownRight = 3,
    };

    explicit cAwardTip(Engine::cView* parent);
    ~cAwardTip() override;

    // Placed again when it reaches past a screen edge, then one step of the fade.
    void update() override;
    // "Text" loads the text; "Podlogka" the plate's own keys, "Offset" and the four corner looks. The
    // tip is left transparent.
    void load(const Engine::iXML& root) override;

    void setText(const std::wstring& text);
    // Fading in shows the tip at once.
    void startFadeIn();
    void startFadeOut();
    // Places the tip beside the point, on the side away from the screen's edges, with its corner look.
    void placeAt(const Vector2& point);

    Engine::cMultilineText* getText() const { return m_text; }
    const Vector2& getOffset() const { return m_offset; }
    float getFadeDirection() const { return m_fade_direction; }
    int getCorner() const { return m_corner; }

private:
    Engine::cMultilineText* m_text = nullptr;
    Vector2 m_offset;
    float m_fade_direction = 0.0f;
    std::array<std::unique_ptr<Engine::cState>, 4> m_corner_looks;
    std::array<bool, 4> m_has_corner_look{};
    int m_corner = UpLeft;
};
