/*
 * Shows a building's production chain on a board next to a given position and takes it away again.
 * The constructor builds the controls, and load fills them and the table of offsets from the
 * layout. showFor then runs each time an item is to be shown: it lays out the icons through
 * setChain, picks the small or large board by whether there is a text, and hands the result to
 * placeTip. The id of the shown item ties showFor and hideFor together, so that only the item on
 * display can fade the tip out.
 */
#include "game/economy/cBuildingTip.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/economy/TipPlacement.h"

// The controls must exist before the layout is read, because load dereferences each of them. Icons
// and text are children of the board, while the board and the pointing arrow are siblings under
// the tip.
cBuildingTip::cBuildingTip(Engine::cView* parent) : Engine::cAlphaBack(parent)
{
    m_back = new Engine::cPicture(this);
    m_arrow = new Engine::cPicture(this);
    m_one_in = new Engine::cPicture(m_back);
    m_two_in1 = new Engine::cPicture(m_back);
    m_two_in2 = new Engine::cPicture(m_back);
    m_three_in1 = new Engine::cPicture(m_back);
    m_three_in2 = new Engine::cPicture(m_back);
    m_three_in3 = new Engine::cPicture(m_back);
    m_product_arrow = new Engine::cPicture(m_back);
    m_out = new Engine::cPicture(m_back);
    m_up_req = new Engine::cMultilineText(m_back);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    // Done after the layout, so that the tip starts hidden and transparent whatever the layout
    // sets.
    hide();
    setAlpha(0.0f);
}

cBuildingTip::~cBuildingTip() = default;

void cBuildingTip::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "BackPic", *m_back);
    Engine::loadChild(node, "ArrowPic", *m_arrow);
    Engine::loadChild(node, "OneProductIn", *m_one_in);
    Engine::loadChild(node, "TwoProductIn1", *m_two_in1);
    Engine::loadChild(node, "TwoProductIn2", *m_two_in2);
    Engine::loadChild(node, "ThreeProductIn1", *m_three_in1);
    Engine::loadChild(node, "ThreeProductIn2", *m_three_in2);
    Engine::loadChild(node, "ThreeProductIn3", *m_three_in3);
    Engine::loadChild(node, "ProductArrow", *m_product_arrow);
    Engine::loadChild(node, "ProductOut", *m_out);
    Engine::loadChild(node, "UpReq", *m_up_req);
    // Pairs each attribute with the member it fills. A new offset needs a line here as well as its
    // member, or it keeps its default value.
    const std::pair<const wchar_t*, Vector2*> offsets[] = {
        {L"LargeArrowOffset", &m_large_arrow_offset},
        {L"SmallArrowOffset", &m_small_arrow_offset},
        {L"LargePointedOffset", &m_large_pointed_offset},
        {L"SmallPointedOffset", &m_small_pointed_offset},
        {L"LargeBackIconOffset", &m_large_back_icon_offset},
        {L"LargeBackSize", &m_large_back_size},
        {L"SmallBackSize", &m_small_back_size},
        {L"OneProductInOffset", &m_one_in_offset},
        {L"OneProductArrowOffset", &m_one_arrow_offset},
        {L"OneProductOutOffset", &m_one_out_offset},
        {L"TwoProductIn1Offset", &m_two_in1_offset},
        {L"TwoProductIn2Offset", &m_two_in2_offset},
        {L"TwoProductArrowOffset", &m_two_arrow_offset},
        {L"TwoProductOutOffset", &m_two_out_offset},
        {L"ThreeProductIn1Offset", &m_three_in1_offset},
        {L"ThreeProductIn2Offset", &m_three_in2_offset},
        {L"ThreeProductIn3Offset", &m_three_in3_offset},
        {L"ThreeProductArrowOffset", &m_three_arrow_offset},
        {L"ThreeProductOutOffset", &m_three_out_offset},
    };
    for (const auto& [key, value] : offsets)
        parseVector2(*value, node.getAttribute(key));
    // A board look whose child is missing is not loaded, so its state stays as it was.
    Engine::iXML* look = nullptr;
    if (node.getChild("LargeBack", look) && look)
        m_large_back.load(*look);
    if (node.getChild("SmallBack", look) && look)
        m_small_back.load(*look);
}

// Forgetting the id here covers a hide that did not come through hideFor. A late hideFor for the
// old item then finds no match and starts no fade.
void cBuildingTip::onHide()
{
    Engine::cAlphaBack::onHide();
    m_shown_id = -1;
}

// Moves the icon first, so its place is set even when it ends up hidden. Product numbers run from
// 0 to kProductCount - 1; the -1 of an absent product falls outside and hides the icon, as does a
// missing game.
void cBuildingTip::placeIcon(Engine::cPicture& icon, int product, const Vector2& offset)
{
    icon.setPosition(m_icon_origin + offset);
    const cGame* game = cGame::getInstance();
    if (!game || product < 0 || product >= cGameTables::kProductCount)
    {
        // A product outside the table has no picture to show.
        icon.hide();
        return;
    }
    icon.assign(game->getProductIcon(product));
    icon.invalidate(true);
    icon.show();
}

void cBuildingTip::setChain(int input1, int input2, int input3, int output, const std::wstring& text)
{
    // Taken from where the board stands now, before showFor has placed the tip. With a text the
    // whole chain shifts by one common offset, which makes room for the text on the large board.
    m_icon_origin = m_back->getPosition() + (text.empty() ? Vector2() : m_large_back_icon_offset);
    m_product_arrow->show();
    m_out->show();
    Engine::cPicture* const ones[] = {m_one_in};
    Engine::cPicture* const twos[] = {m_two_in1, m_two_in2};
    Engine::cPicture* const threes[] = {m_three_in1, m_three_in2, m_three_in3};
    const auto hideAll = [](auto& icons)
    {
        for (Engine::cPicture* icon : icons)
            icon->hide();
    };
    // The first absent input after input1 decides the arrangement: (4, -1, -1) uses the single
    // icon, (4, 7, -1) the pair and (4, 7, 2) the three. Icons of the other two arrangements are
    // hidden, since an earlier building may have left them on.
    if (input2 == -1)
    {
        placeIcon(*m_one_in, input1, m_one_in_offset);
        m_product_arrow->setPosition(m_icon_origin + m_one_arrow_offset);
        m_out->setPosition(m_icon_origin + m_one_out_offset);
        hideAll(twos);
        hideAll(threes);
    }
    else if (input3 == -1)
    {
        placeIcon(*m_two_in1, input1, m_two_in1_offset);
        placeIcon(*m_two_in2, input2, m_two_in2_offset);
        m_product_arrow->setPosition(m_icon_origin + m_two_arrow_offset);
        m_out->setPosition(m_icon_origin + m_two_out_offset);
        hideAll(ones);
        hideAll(threes);
    }
    else
    {
        placeIcon(*m_three_in1, input1, m_three_in1_offset);
        placeIcon(*m_three_in2, input2, m_three_in2_offset);
        placeIcon(*m_three_in3, input3, m_three_in3_offset);
        m_product_arrow->setPosition(m_icon_origin + m_three_arrow_offset);
        m_out->setPosition(m_icon_origin + m_three_out_offset);
        hideAll(ones);
        hideAll(twos);
    }
    // The output was already positioned by its branch, so subtracting the origin recovers that
    // offset and placeIcon puts it back on the same spot while giving it its picture.
    placeIcon(*m_out, output, m_out->getPosition() - m_icon_origin);
    if (text.empty())
        m_up_req->hide();
    else
    {
        m_up_req->setText(text, true);
        m_up_req->show();
    }
}

void cBuildingTip::showFor(int id, const Vector2& position, int input1, int input2, int input3, int output,
                           const std::wstring& text)
{
    m_shown_id = id;
    if (id == -1)
        return;
    setChain(input1, input2, input3, output, text);
    // The same test as in setChain, so the board's look, size and offsets agree with whether the
    // text is shown.
    const bool small = text.empty();
    m_back->assign(small ? m_small_back : m_large_back);
    m_back->invalidate(true);
    m_back->setSize(small ? m_small_back_size : m_large_back_size);
    placeTip(*this, *m_back, *m_arrow, position, small ? m_small_pointed_offset : m_large_pointed_offset,
             small ? m_small_arrow_offset : m_large_arrow_offset);
}

void cBuildingTip::hideFor(int id)
{
    // When the cursor goes from item 3 straight to item 5, showFor(5) may come before hideFor(3).
    // The late call no longer matches and leaves the new tip alone.
    if (id != m_shown_id)
        return;
    m_shown_id = -1;
    fadeOut();
}
