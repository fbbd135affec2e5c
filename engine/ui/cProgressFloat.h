#pragma once

#include "engine/ui/cPicture.h"

namespace Engine
{

// A continuous progress bar: a picture of which only the filled part is drawn, cut from one of its
// edges in proportion to value / maximum, with an optional lid picture riding on the moving edge. The
// fill cuts the texture, it does not squeeze it, and a rotated bar fills along its own axis.
class cProgressFloat : public cPicture
{
public:
    // The edge that moves with the value.
    enum : int
    {
        SideLeft = 0,   // anchored at the right edge
        SideRight = 1,  // anchored at the left edge
        SideTop = 2,    // anchored at the bottom edge
        SideBottom = 3, // anchored at the top edge
    };

    explicit cProgressFloat(cView* parent = nullptr);
    // A copy of the prototype, with a copy of its lid.
    cProgressFloat(const cProgressFloat& other);
    ~cProgressFloat() override;

    // The picture's keys, then ProgressMaxValue, ProgressCurrentValue, Side (absent: left) and the Lid
    // element.
    void load(const iXML& node) override;
    // Builds the bar's quad when it is dirty.
    void rebuild() override;

    virtual int getSide() const { return m_side; }
    virtual void setSide(int side) { m_side = side; }

    float getMaxValue() const { return m_max_value; }
    float getValue() const { return m_value; }
    // A maximum of 0 or less is ignored: the bar needs one to compute its fill.
    void setMaxValue(float maximum);
    void setValue(float value);
    cPicture* getLid() const { return m_lid; }
    // Rebuilds at once and puts the lid on the middle of the moving edge.
    void refresh();

private:
    float m_max_value = 100.0f;
    float m_value = 0.0f;
    int m_side = SideTop;
    cPicture* m_lid = nullptr;
    float m_built_root_alpha = -1.0f;
};

} // namespace Engine
