#include "engine/ui/cBack.h"

#include <string>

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
        record(decoration);
        decoration->load(*element);
    }
}

} // namespace

cBack::cBack(cView* parent) : cView(parent) {}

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
}

} // namespace Engine
