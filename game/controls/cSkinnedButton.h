#pragma once

#include <memory>
#include <vector>

#include "engine/ui/cState.h"
#include "engine/ui/cTextAnimButton.h"

// A text button whose whole look can be switched among a list of looks read from XML: the child
// element SkinList holds one look per child element (look keys), numbered from 0 in document order.
class cSkinnedButton : public Engine::cTextAnimButton
{
public:
    explicit cSkinnedButton(Engine::cView* parent = nullptr);
    ~cSkinnedButton() override;

    // The text button's keys and caption, then SkinList: the list gets as many looks as the element
    // has children, look i loaded from child i. Without SkinList the list stays as it was.
    void load(const Engine::iXML& node) override;

    // Gives the button the look of entry index when it differs from the button's own; an equal look, or
    // an index outside the list, changes nothing.
    void setSkin(int index);

    std::size_t getSkinCount() const { return m_skins.size(); }
    const Engine::cState& getSkin(std::size_t index) const { return *m_skins[index]; }

private:
    std::vector<std::unique_ptr<Engine::cState>> m_skins;
};
