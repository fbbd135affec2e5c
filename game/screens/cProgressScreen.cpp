/*
 * Creates the progress bar before reading the layout, because load, which the layout loader calls
 * back with a node, hands that node's "Progress" child to the bar.
 */
#include "game/screens/cProgressScreen.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cProgressFloat.h"
#include "game/controls/LayoutFile.h"

cProgressScreen::cProgressScreen(Engine::cView* parent, const char* layout)
    : Engine::cBack(parent), m_bar(new Engine::cProgressFloat(this))
{
    loadLayoutFile(layout, [this](const Engine::iXML& node) { load(node); });
}

cProgressScreen::~cProgressScreen() = default;

void cProgressScreen::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "Progress", *m_bar);
}
