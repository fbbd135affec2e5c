#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cAlphaBack.h"

namespace Engine
{
class cMultilineText;
class cPicture;
} // namespace Engine

// A fading board with a description beside the thing under the cursor, on the side away from the
// screen centre, with a pointer towards it. It keeps the key of what it shows, so that leaving another
// thing leaves it up. The tool shop's and the contract dialogs' tips are this board with their own
// layouts; they differ only in which of the layout's two offsets places the board and which the pointer.
//
// Layout keys: "BackPic", "ArrowPic", "Desc", "LargeArrowOffset", "LargePointedOffset".
class cPointerTip : public Engine::cAlphaBack
{
public:
    enum class OffsetOrder
    {
        // The board stands "LargePointedOffset" from the thing, the pointer "LargeArrowOffset" from the board.
        BoardByPointedOffset,
        // The board stands "LargeArrowOffset" from the thing, the pointer "LargePointedOffset" from the board.
        BoardByArrowOffset,
    };

    cPointerTip(Engine::cView* parent, const char* layout_file, OffsetOrder order);
    ~cPointerTip() override;

    void load(const Engine::iXML& node) override;
    void onHide() override;

    // Shows the text beside the anchor; key -1 only forgets the shown key.
    void showFor(int key, const Vector2& anchor, const std::wstring& text);
    // Fades out when the tip shows that key.
    void hideFor(int key);
    // Forgets the key and fades out, whatever it shows.
    void dismissAny();
    // An empty text hides the description.
    void setDescription(const std::wstring& text);

    int getShownKey() const { return m_shown_key; }
    Engine::cPicture* getBackPic() const { return m_back; }
    Engine::cPicture* getArrowPic() const { return m_arrow; }
    Engine::cMultilineText* getDesc() const { return m_desc; }

private:
    OffsetOrder m_order;
    Engine::cPicture* m_back;
    Engine::cPicture* m_arrow;
    Engine::cMultilineText* m_desc;
    Vector2 m_large_arrow_offset;
    Vector2 m_large_pointed_offset;
    int m_shown_key = -1;
};
