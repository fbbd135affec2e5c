#pragma once

#include "engine/ui/cTextLine.h"

namespace Engine
{

// A text line for numbers: its digits read in groups of three from the right. Within a group the digits
// are moved right by 0, DegreeOffset/3 and 2 x DegreeOffset/3 (counted from the right), so neighbouring
// digits of a group come closer and groups stand apart. Any other character starts a new group. Texts of
// fewer than four glyphs are left as they are.
//
// The shift is part of every build of the line's glyph quads, so the groups stay when the quads are
// rebuilt at draw time (a fade of the screen, for one).
class cPriceText : public cTextLine
{
public:
    // DegreeOffset 4.
    explicit cPriceText(cView* parent = nullptr);
    ~cPriceText() override;

    // The text line's keys, then DegreeOffset (absent: kept).
    void load(const iXML& node) override;
    // The text line's glyph quads, with the digits of each group shifted.
    void buildMultiSprites(std::vector<sQuad>& quads, unsigned frame, float weight) override;

    float getDegreeOffset() const { return m_degree_offset; }
    // Takes effect with the next layout.
    void setDegreeOffset(float offset) { m_degree_offset = offset; }

protected:
    // The part of the text line's load that reads DegreeOffset.
    void loadDegreeOffset(const iXML& node);

    float m_degree_offset = 4.0f;
};

} // namespace Engine
