#include "game/controls/cMultilineTextExt.h"

#include "engine/ui/cTextLine.h"

cMultilineTextExt::cMultilineTextExt(Engine::cView* parent) : Engine::cMultilineText(parent) {}

cMultilineTextExt::cMultilineTextExt(const cMultilineTextExt& other)
    : Engine::cMultilineText(other), m_line_limit(other.m_line_limit), m_keep_lower(other.m_keep_lower)
{
}

cMultilineTextExt::~cMultilineTextExt() = default;

void cMultilineTextExt::update()
{
    // A text set to be laid out later gets its lines here; they need the limit as much as those of a
    // text laid out at once.
    const bool layout_due = isTextDirty();
    Engine::cMultilineText::update();
    if (layout_due && !isTextDirty())
        applyLineLimit();
}

void cMultilineTextExt::setText(const std::wstring& text, bool now)
{
    Engine::cMultilineText::setText(text, now);
    applyLineLimit();
}

void cMultilineTextExt::applyLineLimit()
{
    for (Engine::cTextLine* line : getLines())
    {
        const float y = line->getPosition().y;
        const bool shown = m_keep_lower ? m_line_limit <= y : !(m_line_limit < y + line->getTextHeight());
        if (shown && !line->isShown())
            line->show();
        else if (!shown && line->isShown())
            line->hide();
    }
}
