#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cState.h"

namespace Engine
{
class cMultilineText;
class cPicture;
} // namespace Engine

// The tip of the building shop: the production chain of the building under the cursor (one, two or
// three input products, an arrow and the output) on a board beside it, away from the screen centre.
// With a requirement text it takes the large board and shows the text under the chain.
//
// Layout: "gameUI/BuildingTip.xml".
class cBuildingTip : public Engine::cAlphaBack, public Engine::cSingleton<cBuildingTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/BuildingTip.xml";

    // Throws "Object already exist." for a second building tip.
    explicit cBuildingTip(Engine::cView* parent);
    ~cBuildingTip() override;

    void load(const Engine::iXML& node) override;
    void onHide() override;

    // Shows the chain for the item at the position (inputs -1 when absent); id -1 only forgets the item.
    void showFor(int id, const Vector2& position, int input1, int input2, int input3, int output,
                 const std::wstring& text);
    void hideFor(int id);
    // Lays out the chain's icons on the board and the requirement text.
    void setChain(int input1, int input2, int input3, int output, const std::wstring& text);

    int getShownId() const { return m_shown_id; }
    Engine::cPicture* getBackPic() const { return m_back; }
    Engine::cPicture* getArrowPic() const { return m_arrow; }
    Engine::cPicture* getProductOut() const { return m_out; }
    Engine::cPicture* getOneProductIn() const { return m_one_in; }
    Engine::cPicture* getTwoProductIn(int i) const { return i == 0 ? m_two_in1 : m_two_in2; }
    Engine::cPicture* getThreeProductIn(int i) const { return i == 0 ? m_three_in1 : i == 1 ? m_three_in2 : m_three_in3; }
    Engine::cMultilineText* getUpReq() const { return m_up_req; }

private:
    // The icon shows the product's picture at the board's centre plus the offset.
    void placeIcon(Engine::cPicture& icon, int product, const Vector2& offset);

    Engine::cPicture* m_back;
    Engine::cPicture* m_arrow;
    int m_shown_id = -1;
    Vector2 m_large_arrow_offset, m_small_arrow_offset;
    Vector2 m_large_pointed_offset, m_small_pointed_offset;
    Vector2 m_large_back_icon_offset;
    Vector2 m_large_back_size, m_small_back_size;
    Engine::cState m_large_back, m_small_back;
    Vector2 m_one_in_offset, m_one_arrow_offset, m_one_out_offset;
    Vector2 m_two_in1_offset, m_two_in2_offset, m_two_arrow_offset, m_two_out_offset;
    Vector2 m_three_in1_offset, m_three_in2_offset, m_three_in3_offset, m_three_arrow_offset, m_three_out_offset;
    Engine::cPicture* m_one_in;
    Engine::cPicture* m_two_in1;
    Engine::cPicture* m_two_in2;
    Engine::cPicture* m_three_in1;
    Engine::cPicture* m_three_in2;
    Engine::cPicture* m_three_in3;
    Engine::cPicture* m_product_arrow;
    Engine::cPicture* m_out;
    Engine::cMultilineText* m_up_req;
    // Where the icons are measured from: the board's centre as they were last laid out.
    Vector2 m_icon_origin;
};
