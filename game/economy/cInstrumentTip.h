#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"

namespace Engine
{
class cMultilineText;
class cPicture;
} // namespace Engine

// The tip of the tool shop: a fading board with the description of the tool under the cursor, beside
// it on the side away from the screen centre, with a pointer towards it. It keeps the id of the item it
// shows, so that leaving another item leaves it up.
//
// Layout: "gameUI/InstrumentTip.xml".
class cInstrumentTip : public Engine::cAlphaBack, public Engine::cSingleton<cInstrumentTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/InstrumentTip.xml";

    // Throws "Object already exist." for a second tool tip.
    explicit cInstrumentTip(Engine::cView* parent);
    ~cInstrumentTip() override;

    void load(const Engine::iXML& node) override;
    void onHide() override;

    // Shows the description for the item at the position; id -1 only forgets the item.
    void showFor(int id, const Vector2& position, const std::wstring& description);
    // Fades out when the tip shows that item.
    void hideFor(int id);
    // An empty text hides the description.
    void setDescription(const std::wstring& text);

    int getShownId() const { return m_shown_id; }
    Engine::cPicture* getBackPic() const { return m_back; }
    Engine::cPicture* getArrowPic() const { return m_arrow; }
    Engine::cMultilineText* getDesc() const { return m_desc; }

private:
    Engine::cPicture* m_back;
    Engine::cPicture* m_arrow;
    int m_shown_id = -1;
    Vector2 m_large_arrow_offset;
    Vector2 m_large_pointed_offset;
    Engine::cMultilineText* m_desc;
};
