#pragma once

#include "engine/ui/cButtonPrototype.h"

namespace Engine
{

class cTexture;

// A button that shows its state by a texture of its own per state: normal (the look's picture),
// pressed, hover and disabled. A state without a texture keeps the picture shown; the look's atlas
// region stays as loaded.
class cButton : public cButtonPrototype
{
public:
    explicit cButton(cView* parent = nullptr);
    // The button copy, sharing the four textures.
    cButton(const cButton& other);
    // Releases the four textures.
    ~cButton() override;

    // The button's keys (the look's picture becomes the normal texture), then texture_pressed,
    // texture_hover and texture_disabled: a picture name, or absent / empty for the normal texture. A
    // picture that cannot be loaded is reported to the "error" log and the normal texture used. The
    // state is kept and its texture shown.
    void load(const iXML& node) override;
    // The state's texture replaces the look's picture.
    void applyState(int state) override;

    cTexture* getTextureNormal() const { return m_texture_normal; }
    cTexture* getTexturePressed() const { return m_texture_pressed; }
    cTexture* getTextureHover() const { return m_texture_hover; }
    cTexture* getTextureDisabled() const { return m_texture_disabled; }

private:
    void releaseTextures();
    // The named texture, or another reference to the normal texture.
    cTexture* stateTexture(const iXML& node, const wchar_t* key) const;

    cTexture* m_texture_normal = nullptr;
    cTexture* m_texture_pressed = nullptr;
    cTexture* m_texture_hover = nullptr;
    cTexture* m_texture_disabled = nullptr;
};

} // namespace Engine
