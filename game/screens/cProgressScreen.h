#pragma once

#include "engine/ui/cBack.h"

namespace Engine
{
class cProgressFloat;
}

// A screen that shows the progress of some work: a back with decorations and a bar ("Progress") that
// whoever opens the screen moves and closes. Base of the connecting and logging-out screens.
class cProgressScreen : public Engine::cBack
{
public:
    // The back under the parent, with the bar, loaded from the layout file.
    cProgressScreen(Engine::cView* parent, const char* layout);
    ~cProgressScreen() override;

    // The view's keys and decorations, then "Progress".
    void load(const Engine::iXML& node) override;

    Engine::cProgressFloat* getBar() const { return m_bar; }

private:
    Engine::cProgressFloat* m_bar = nullptr;
};
