#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

namespace Engine
{
class cMultilineText;
class cPicture;
}

// The small tooltip of the level windows ("gameUI/LevelTip.xml"): a back picture with a description and
// an arrow that points at the hovered task or bonus icon. It lies on the side of the point away from the
// screen's edges and is mirrored to match. One id (what the icon stands for) is shown at a time.
class cLevelTip : public Engine::cAlphaBack, public Engine::cSingleton<cLevelTip>
{
public:
    static constexpr const char* kFile = "gameUI/LevelTip.xml";

    // Loads the layout (a missing or damaged file is logged and leaves the tip empty), then hides the
    // tip at once with alpha 0. Throws "Object already exist." for a second tip.
    explicit cLevelTip(Engine::cView* parent);
    ~cLevelTip() override;

    // The fade keys, then "BackPic", "ArrowPic", "Desc", "LargeArrowOffset" and "LargePointedOffset".
    void load(const Engine::iXML& node) override;
    // Forgets the shown id.
    void onHide() override;

    // Shows the tip for an id at the point with the text; id -1 only forgets the shown id.
    void showFor(int id, const Vector2& point, const std::wstring& text);
    // Fades the tip out when the id is the one shown; any other id changes nothing.
    void hideFor(int id);
    // An empty text hides the description; any other shows it.
    void setDescription(const std::wstring& text);

    int getShownId() const { return m_shown_id; }
    Engine::cPicture* getBackPicture() const { return m_back; }
    Engine::cPicture* getArrowPicture() const { return m_arrow; }
    Engine::cMultilineText* getDescription() const { return m_description; }

private:
    Engine::cPicture* m_back;
    Engine::cPicture* m_arrow;
    int m_shown_id = -1;
    Vector2 m_arrow_offset;
    Vector2 m_pointer_offset;
    Engine::cMultilineText* m_description;
};
