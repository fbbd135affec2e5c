/*
 * Joins an award's icon, tip and hover picture into one button. load gathers the two icons and
 * fills the tip; setEarned, enabling and disabling then choose the look through applyState. The
 * mouse events start the tip's fades and set the picture's state, the picture steps itself, and
 * update waits for it to come to rest before the normal icon returns.
 */
#include "game/awards/cAwardButton.h"

#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "game/controls/LayoutFile.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardTip.h"
#include "game/awards/cAwards.h"

cAwardButton::cAwardButton(Engine::cView* parent, int award_index)
    : Engine::cButtonPrototype(parent), m_award_index(award_index), m_tip(new cAwardTip(this)),
      m_hover_picture(new cAward(this, award_index))
{
    m_hover_picture->hide();
    // A cAward starts out in Growing; putting it at rest stops that and sets its scale to 1, where
    // the hover growth begins.
    m_hover_picture->setState(cAward::AtRest);
}

cAwardButton::~cAwardButton() { releaseTextures(); }

void cAwardButton::releaseTextures()
{
    for (Engine::cTexture** texture : {&m_normal_texture, &m_dark_texture})
    {
        // Both members may point to the same texture, but each holds a reference of its own, so
        // each gives one back.
        if (*texture)
            (*texture)->decRef();
        *texture = nullptr;
    }
}

void cAwardButton::load(const Engine::iXML& node)
{
    // The base's load enables the button at a provisional place: a hover it notes there is not the
    // player's and pops nothing.
    m_loading = true;
    Engine::cButtonPrototype::load(node);
    m_loading = false;
    releaseTextures();
    m_normal_texture = getPicture();
    if (m_normal_texture)
        m_normal_texture->addRef();
    const std::string dark = wideToNarrow(node.getAttribute(L"texture_disabled"));
    m_dark_texture = Engine::loadNamedOrReport("Picture", dark, [&](Engine::iResourceManager& resources)
                                               { return Engine::cTexture::get(resources, dark); });
    if (!m_dark_texture && m_normal_texture)
    {
        m_normal_texture->addRef();
        m_dark_texture = m_normal_texture;
    }

    loadLayoutFile(cAwardTip::kFile, [this](const Engine::iXML& root) { m_tip->load(root); });
    m_tip->hide();
    if (const cAwards* screen = cAwards::getInstance())
        m_tip->setText(screen->getDescText(m_award_index));
    m_tip->placeAt(getPosition());
    m_tip->enable();
}

void cAwardButton::setEarned(bool earned)
{
    m_earned = earned;
    showLook();
}

void cAwardButton::applyState(int state)
{
    const unsigned flags = getRenderType();
    const bool normal = state == StateNormal;
    setRenderType(normal ? flags | cAward::kSmoothFilter : flags & ~cAward::kSmoothFilter);
    // The base's load enables the button before the icons are known: it keeps its loaded look.
    if (m_normal_texture)
        setPictureTexture(normal ? m_normal_texture : m_dark_texture);
    invalidate(false);
}

void cAwardButton::onEnable()
{
    Engine::cButtonPrototype::onEnable();
    // Runs after the base, so that the look chosen by m_earned has the last word.
    showLook();
}

void cAwardButton::onDisable()
{
    Engine::cButtonPrototype::onDisable();
    m_tip->startFadeOut();
    showLook();
}

void cAwardButton::onMouseEnter()
{
    Engine::cButtonPrototype::onMouseEnter();
    // The icon darkens before the checks, so a disabled or loading button darkens as well; only
    // the tip and the picture depend on them.
    applyState(StateDisabled);
    if (!isEnabled() || m_loading)
        return;
    m_tip->startFadeIn();
    if (m_earned)
    {
        m_hover_picture->show();
        // HoverGrowing keeps the current scale: a mouse that returns during the shrinking at 1.2
        // makes the picture grow on from 1.2, not from 1.
        m_hover_picture->setState(cAward::HoverGrowing);
        m_hover_picture->setPosition(getPosition());
    }
}

void cAwardButton::onMouseLeave()
{
    Engine::cButtonPrototype::onMouseLeave();
    if (m_loading)
        return;
    const bool picture_up = m_hover_picture->isShown();
    // With the picture still up, an earned icon stays dark until update finds the picture at rest.
    if (!m_earned || picture_up)
        applyState(StateDisabled);
    m_tip->startFadeOut();
    if (m_earned && picture_up)
        m_hover_picture->setState(cAward::HoverShrinking);
}

void cAwardButton::update()
{
    if (m_hover_picture->isShown() && getState() != StateHover && m_hover_picture->getState() == cAward::AtRest)
    {
        // Once hidden, the picture fails the test above, so the icon is restored once and not on
        // every frame.
        m_hover_picture->hide();
        applyState(StateNormal);
    }
    Engine::cButtonPrototype::update();
}
