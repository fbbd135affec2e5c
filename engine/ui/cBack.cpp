/*
 * Turns lists in a screen's XML node into child views. Loading walks four named lists in a fixed
 * order; an element becomes a new child of the back, is recorded, and only then reads its own
 * keys. Pictures and texts share one template, while particle effects take a path of their own
 * because they also need an offset and a start.
 */
#include "engine/ui/cBack.h"

#include <string>

#include "engine/devices/particles/cPyroEffect.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"

namespace Engine
{
namespace
{

// Makes a T under the back for every element of the named list and loads it from its element.
template <class T, class Record> void makeEach(cBack& back, const iXML& node, const char* list, Record record)
{
    iXML* elements = nullptr;
    if (!node.getChild(list, elements) || !elements)
        return;
    const std::size_t count = elements->getChildCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        iXML* element = nullptr;
        if (!elements->getChildAt(i, element) || !element)
            continue;
        T* decoration = new T(&back);
        // Recorded before its keys are read, so a decoration whose load throws is already in the
        // list.
        record(decoration);
        decoration->load(*element);
    }
}

} // namespace

cBack::cBack(cView* parent) : cView(parent) {}

// Drops the recorded pointers only; nothing is deleted here.
cBack::~cBack() { m_decorations.clear(); }

void cBack::load(const iXML& node)
{
    cView::load(node);
    loadDecorations(node);
}

void cBack::loadDecorations(const iXML& node)
{
    auto record = [this](cView* decoration) { addDecoration(decoration); };
    makeEach<cPicture>(*this, node, "Background", record);
    makeEach<cTextLine>(*this, node, "BackText", record);
    makeEach<cMultilineText>(*this, node, "BackMultitext", record);
    loadParticleDecorations(node);
}

void cBack::loadParticleDecorations(const iXML& node)
{
    iXML* elements = nullptr;
    if (!node.getChild("BackPyro", elements) || !elements)
        return;
    const std::size_t count = elements->getChildCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        iXML* element = nullptr;
        if (!elements->getChildAt(i, element) || !element)
            continue;
        auto* effect = new cPyroEffect(std::string(), this);
        addDecoration(effect);
        effect->load(*element);
        bool use_offset = false;
        if (parseBool(use_offset, element->getAttribute(L"UseOffset")))
        {
            // The effect control sits at (0, 0) and its particles are drawn at the loaded place.
            effect->setOffset(effect->getPosition());
            effect->setPosition(Vector2(0.0f, 0.0f));
        }
        effect->start(0.0f);
    }
}

} // namespace Engine
