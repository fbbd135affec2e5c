#include "engine/ui/cPriceText.h"

#include "engine/devices/graphics/cFont.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace Engine
{
namespace
{

// Whether the line draws a quad for the character: the characters the glyph layout skips (breaks and
// blanks) and those the font lacks have none.
bool drawsQuad(const cTextLine& line, wchar_t character)
{
    switch (character)
    {
    case 9:
    case 10:
    case 13:
    case 32:
    case 160:
        return false;
    default:
        return line.hasGlyph(character);
    }
}

} // namespace

cPriceText::cPriceText(cView* parent) : cTextLine(parent) {}

cPriceText::~cPriceText() = default;

void cPriceText::load(const iXML& node)
{
    cTextLine::load(node);
    loadDegreeOffset(node);
}

void cPriceText::loadDegreeOffset(const iXML& node)
{
    const float before = m_degree_offset;
    parseFloat(m_degree_offset, node.getAttribute(L"DegreeOffset"));
    // The text line laid itself out during its load; a new offset needs the digits placed again.
    if (m_degree_offset != before)
    {
        markDirty();
        layoutBitmapText();
    }
}

void cPriceText::buildMultiSprites(std::vector<sQuad>& quads, unsigned frame, float weight)
{
    cTextLine::buildMultiSprites(quads, frame, weight);
    if (isTrueType() || quads.size() < 4)
        return;

    // Walk the drawn text and its quads together from the end, so that each quad meets its own
    // character even when blanks or missing glyphs have none.
    const std::wstring text = preparedText();
    std::size_t quad = quads.size();
    unsigned digits = 0;
    for (std::size_t i = text.size(); i > 0 && quad > 0;)
    {
        const wchar_t character = text[--i];
        const bool digit = character >= L'0' && character <= L'9';
        if (drawsQuad(*this, character))
        {
            --quad;
            if (digit)
            {
                const float shift = float(digits % 3) / 3.0f * m_degree_offset;
                for (sQuadCorner& corner : quads[quad].corner)
                    corner.x += shift;
            }
        }
        digits = digit ? digits + 1 : 0;
    }
}

} // namespace Engine
