#pragma once

#include <string>

#include "engine/ui/cView.h"
#include "game/effects/cFlyText.h"

namespace test
{

// The words rising over a view now (a refusal's, a notice's): the last flying text among its children
// still in sight, of those that begin with the words given; empty when none is.
inline std::wstring risingWordsOn(Engine::cView& view, const std::wstring& beginning = {})
{
    std::wstring words;
    view.forEachChild(
        [&](Engine::cView* child)
        {
            auto* text = dynamic_cast<cFlyText*>(child);
            if (text && text->isVisible() && !text->isFinished() && text->getAlpha() > 0.0f &&
                text->getText().rfind(beginning, 0) == 0)
                words = text->getText();
        });
    return words;
}

} // namespace test
