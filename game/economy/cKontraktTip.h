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

// The tip that explains the fields of the contract dialogs (the price, the sum, the time, the product)
// beside the field under the cursor, away from the screen centre. It keeps the key it shows.
//
// Layout: "gameUI/KontraktTip.xml".
class cKontraktTip : public Engine::cAlphaBack, public Engine::cSingleton<cKontraktTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/KontraktTip.xml";

    // Throws "Object already exist." for a second contract tip.
    explicit cKontraktTip(Engine::cView* parent);
    ~cKontraktTip() override;

    void load(const Engine::iXML& node) override;
    void onHide() override;

    // Shows the text beside the anchor; key -1 only forgets the shown key.
    void showFor(int key, const Vector2& anchor, const std::wstring& text);
    void hideFor(int key);
    void setDescription(const std::wstring& text);

    int getShownKey() const { return m_shown_key; }
    Engine::cPicture* getBackPic() const { return m_back; }
    Engine::cPicture* getArrowPic() const { return m_arrow; }
    Engine::cMultilineText* getDesc() const { return m_desc; }

private:
    Engine::cPicture* m_back;
    Engine::cPicture* m_arrow;
    Engine::cMultilineText* m_desc;
    Vector2 m_large_arrow_offset;
    Vector2 m_large_pointed_offset;
    int m_shown_key = -1;
};
