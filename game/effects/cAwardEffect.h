#pragma once

#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cControl.h"

class cComet;

// The burst of comets that greets an earned award at its picture ("Effects/AwardEffect.xml"). Every comet
// flies off from the centre with its own velocity, acceleration and show time, trailing a tail; the
// fourth to sixth comet are steered every frame to curl one way, the seventh to ninth the other way, the
// first three follow parabolas. A comet whose show time ends goes alone; when the effect's show time ends,
// the remaining comets go with it.
//
// File keys, besides the control's (its "position" is the centre's offset from the point given):
// "show_time" (seconds) and "Comets", one child per comet in order (see cComet). A comet stands at its
// place in that list, whatever its "number" says; steering skips the places the file leaves empty. An
// effect whose file cannot be read, or that the file leaves hidden or disabled, or with a show time of 0
// or less, ends in its first frame.
class cAwardEffect : public Engine::cControl
{
public:
    static constexpr const char* kFile = "Effects/AwardEffect.xml";
    static constexpr std::size_t kMaxComets = 64;

    // The burst at the point: the comets are loaded and launched at once.
    cAwardEffect(Engine::cView* parent, const Vector2& position);
    ~cAwardEffect() override;

    void load(const Engine::iXML& node) override;
    // Counts the show time down and steers the comets.
    void update() override;

    // Removes the comet at that place (after the frame); an empty or unknown place is ignored.
    void onCometDone(int number);
    // Removes every comet still flying (after the frame).
    void removeComets();

    std::size_t getCometCount() const { return m_comets.size(); }
    // The comet at that place, none once it has gone.
    cComet* getComet(std::size_t index) const { return index < m_comets.size() ? m_comets[index] : nullptr; }
    float getShowTime() const { return m_show_time; }
    const Vector2& getCentre() const { return m_centre; }

private:
    // Turns the comet's acceleration at right angles to its velocity: a quarter turn one way (turn 1) or
    // the other (turn -1).
    void steer(std::size_t index, float turn);
    void end();

    std::vector<cComet*> m_comets;
    float m_show_time = 0.0f;
    Vector2 m_centre;
};
