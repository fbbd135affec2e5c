#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

namespace Engine
{
class cMultilineText;
}

// A speech tip of the comics viewer: a picture that grows from its start size and place to its own
// over scaling_time seconds of real time, then fades its text in over alpha_time seconds.
class cComicsTip : public Engine::cPicture
{
public:
    explicit cComicsTip(Engine::cView* parent);
    ~cComicsTip() override;

    void update() override;
    // "P": the picture's keys (its place and size are where the tip ends); "T": the text's keys;
    // start_pos, start_size, scaling_time and alpha_time. The tip then stands at its start.
    void load(const Engine::iXML& node) override;
    // Starts growing, or with a scaling_time of 0 fades the text in at once.
    void onShow() override;

    Engine::cMultilineText* getText() const { return m_text; }
    bool isGrowing() const { return m_scaling_left > 0.0f; }

private:
    void startTextFade();

    Vector2 m_start_position;
    Vector2 m_end_position;
    Vector2 m_start_size;
    Vector2 m_end_size;
    Vector2 m_size_per_second;
    float m_scaling_left = 0.0f;
    Vector2 m_move_per_second;
    float m_scaling_time = 1.0f;
    float m_alpha_time = 1.0f;
    bool m_text_fading = false;
    Engine::cMultilineText* m_text;
};
