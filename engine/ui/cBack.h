#pragma once

#include <vector>

#include "engine/ui/cView.h"

namespace Engine
{

// The base of every screen and panel: a plain view that makes its static decorations from its XML
// node (pictures and texts that need no code of their own). Screens add their working widgets in code
// and leave everything else to the data.
//
// Decorations are children of the back, so the view tree owns and deletes them; the back only records
// which of its children came from the decoration lists.
class cBack : public cView
{
public:
    explicit cBack(cView* parent = nullptr);
    ~cBack() override;

    // The view's keys, then the decorations.
    void load(const iXML& node) override;

    // Makes one decoration per element of the lists Background (pictures), BackText (text lines),
    // BackMultitext (multi-line texts) and BackPyro (particle effects, started at once), in that order
    // and in document order; a missing list is skipped. Loading twice adds a second set.
    virtual void loadDecorations(const iXML& node);

    const std::vector<cView*>& getDecorations() const { return m_decorations; }

protected:
    // Records a child made from a decoration list.
    void addDecoration(cView* decoration) { m_decorations.push_back(decoration); }

private:
    // The BackPyro list. An element with UseOffset 1 keeps its effect control at (0, 0) and draws the
    // particles at the loaded position through the particle record's offset.
    void loadParticleDecorations(const iXML& node);

    std::vector<cView*> m_decorations;
};

} // namespace Engine
