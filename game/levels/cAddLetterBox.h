#pragma once

#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cControl;
}
class cAddLetter;

// A strip of letters on the HUD ("gameUI/AddLetterBox.xml"), one per control of the game that asks for
// attention, each showing that control's look: lined up from BasePos at steps of Offset, closing up
// when one goes. The game does not open it.
class cAddLetterBox : public Engine::cView, public Engine::cSingleton<cAddLetterBox>
{
public:
    static constexpr const char* kFile = "gameUI/AddLetterBox.xml";

    // Loads the layout (a missing or damaged file is logged and leaves the box empty).
    explicit cAddLetterBox(Engine::cView* parent);
    ~cAddLetterBox() override;

    // The view's keys, then LetterProto, BasePos and Offset.
    void load(const Engine::iXML& node) override;

    // A letter for the control at the end of the strip, with the control's look.
    void addLetter(Engine::cControl* control);
    // Removes the control's first letter and closes the gap; a control without a letter changes nothing.
    void removeLetter(Engine::cControl* control);

    const std::vector<cAddLetter*>& getLetters() const { return m_letters; }
    cAddLetter* getPrototype() const { return m_prototype; }

private:
    Vector2 placeOf(std::size_t n) const { return m_base_position + m_offset * static_cast<float>(n); }

    cAddLetter* m_prototype;
    Vector2 m_base_position;
    Vector2 m_offset;
    std::vector<cAddLetter*> m_letters;
};
