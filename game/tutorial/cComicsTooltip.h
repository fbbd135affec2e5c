#pragma once

#include "game/tutorial/cCommonTooltip.h"

// The scenario's speech bubble ("Tutorial/ComicsTooltip.xml"): the bubble keeps its layout size, has no
// arrow and no timer, and closes only by its Continue button.
class cComicsTooltip : public cCommonTooltip
{
public:
    explicit cComicsTooltip(Engine::cView* parent);
    ~cComicsTooltip() override;

    // Only the view's own step: nothing closes the bubble but Continue.
    void update() override;
    bool loadLayout() override;
    // The text and the Continue button at their layout places around the anchor.
    void arrange() override;

    // Opens the bubble with this text and face.
    void startup(const std::wstring& text, int smiley, const Vector2& personage_offset,
                 const Vector2& tooltip_position, int type);
};
