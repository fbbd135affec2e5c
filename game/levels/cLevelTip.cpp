/*
 * Places and fades a tooltip beside a hovered point. showFor remembers the id it was called with,
 * and hideFor acts only for that id, so a late leave from one icon cannot close the tip already
 * opened for the next. The description is a child of the back picture, so only the back and the
 * arrow are positioned.
 */
#include "game/levels/cLevelTip.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "game/controls/LayoutFile.h"

namespace
{

// The tip's coordinate on one axis: away from the point by the pointer offset, toward the middle of
// the screen; answers whether the pictures are mirrored on that axis.
bool placeOnAxis(float point, float middle, float pointer_offset, float arrow_offset, float& back, float& arrow)
{
    // With a pointer offset of 30, an arrow offset of 10 and the middle at 400, point 500 gives
    // back 470 and arrow 480, and point 100 gives back 130, arrow 120 and mirroring.
    if (point >= middle)
    {
        back = point - pointer_offset;
        arrow = back + arrow_offset;
        return false;
    }
    back = point + pointer_offset;
    arrow = back - arrow_offset;
    return true;
}

} // namespace

cLevelTip::cLevelTip(Engine::cView* parent)
    : Engine::cAlphaBack(parent), m_back(new Engine::cPicture(this)), m_arrow(new Engine::cPicture(this)),
      m_description(new Engine::cMultilineText(m_back))
{
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    hide();
    setAlpha(0.0f);
}

cLevelTip::~cLevelTip() = default;

void cLevelTip::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "BackPic", *m_back);
    Engine::loadChild(node, "ArrowPic", *m_arrow);
    Engine::loadChild(node, "Desc", *m_description);
    parseVector2(m_arrow_offset, node.getAttribute(L"LargeArrowOffset"));
    parseVector2(m_pointer_offset, node.getAttribute(L"LargePointedOffset"));
}

void cLevelTip::onHide()
{
    Engine::cAlphaBack::onHide();
    m_shown_id = -1;
}

void cLevelTip::showFor(int id, const Vector2& point, const std::wstring& text)
{
    // Stored before the test, so that id -1 clears the remembered id without touching the
    // pictures.
    m_shown_id = id;
    if (id == -1)
        return;
    setDescription(text);
    Vector2 back;
    Vector2 arrow;
    const bool mirror_x = placeOnAxis(point.x, 400.0f, m_pointer_offset.x, m_arrow_offset.x, back.x, arrow.x);
    const bool mirror_y = placeOnAxis(point.y, 300.0f, m_pointer_offset.y, m_arrow_offset.y, back.y, arrow.y);
    for (Engine::cPicture* picture : {m_back, m_arrow})
    {
        picture->setInverceX(mirror_x);
        picture->setInverceY(mirror_y);
    }
    show();
    // Starts the fade from nothing even when the tip was still visible for another icon.
    setAlpha(0.0f);
    fadeIn();
    m_back->setPosition(back);
    m_arrow->setPosition(arrow);
}

void cLevelTip::hideFor(int id)
{
    if (id != m_shown_id)
        return;
    m_shown_id = -1;
    fadeOut();
}

void cLevelTip::setDescription(const std::wstring& text)
{
    if (text.empty())
    {
        m_description->hide();
        return;
    }
    m_description->show();
    m_description->setText(text, true);
}
