/*
 * Swaps the shown picture for a texture that belongs to the button's state. Loading fills four
 * state textures, and each state change then points the picture at one of them. The four members
 * and the shown picture each hold a counted reference, even where several name the same texture,
 * so each can be released on its own.
 */
#include "engine/ui/cButton.h"

#include <string>

#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

namespace Engine
{
namespace
{

// Passes null through, so a state without a texture can be copied like the others.
cTexture* share(cTexture* texture)
{
    if (texture)
        texture->addRef();
    return texture;
}

void releaseTexture(cTexture*& texture)
{
    if (texture)
        texture->decRef();
    texture = nullptr;
}

} // namespace

cButton::cButton(cView* parent) : cButtonPrototype(parent) {}

cButton::cButton(const cButton& other)
    : cButtonPrototype(other), m_texture_normal(share(other.m_texture_normal)),
      m_texture_pressed(share(other.m_texture_pressed)), m_texture_hover(share(other.m_texture_hover)),
      m_texture_disabled(share(other.m_texture_disabled))
{
}

cButton::~cButton()
{
    releaseTextures();
}

void cButton::load(const iXML& node)
{
    cButtonPrototype::load(node);
    // Done after the base has loaded, so that a second load gives back the textures of the first
    // before the members are overwritten.
    releaseTextures();
    // Must be set before the three lines below, which fall back on it.
    m_texture_normal = share(getPicture());
    m_texture_pressed = stateTexture(node, L"texture_pressed");
    m_texture_hover = stateTexture(node, L"texture_hover");
    m_texture_disabled = stateTexture(node, L"texture_disabled");
    // A state taken while the keys were read (enabled, hovered) shows its texture now.
    applyState(getState());
}

cTexture* cButton::stateTexture(const iXML& node, const wchar_t* key) const
{
    const std::string name = wideToNarrow(node.getAttribute(key));
    cTexture* texture = loadNamedOrReport(
        "Picture", name, [&](iResourceManager& resources) { return cTexture::get(resources, name); });
    // The fallback takes a reference of its own: with no other textures named, the normal one is
    // held four times here and released four times.
    return texture ? texture : share(m_texture_normal);
}

void cButton::applyState(int state)
{
    cTexture* texture = nullptr;
    switch (state)
    {
    case StateDisabled:
        texture = m_texture_disabled;
        break;
    case StateNormal:
        texture = m_texture_normal;
        break;
    case StateHover:
        texture = m_texture_hover;
        break;
    case StatePressed:
        texture = m_texture_pressed;
        break;
    default:
        break;
    }
    if (!texture || texture == m_picture)
        return;
    texture->addRef();
    if (m_picture)
        m_picture->decRef();
    m_picture = texture;
    onLookChanged();
}

void cButton::releaseTextures()
{
    releaseTexture(m_texture_normal);
    releaseTexture(m_texture_pressed);
    releaseTexture(m_texture_hover);
    releaseTexture(m_texture_disabled);
}

} // namespace Engine
