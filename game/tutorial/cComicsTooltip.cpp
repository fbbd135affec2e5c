/*
 * Reuses the common bubble's children and opening, but startup neither resizes the image nor aims,
 * and update skips the per-frame arranging.
 */
#include "game/tutorial/cComicsTooltip.h"

#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/tutorial/TutorialFile.h"

cComicsTooltip::cComicsTooltip(Engine::cView* parent) : cCommonTooltip(parent) {}

cComicsTooltip::~cComicsTooltip() = default;

bool cComicsTooltip::loadLayout() { return loadLayoutFrom(TutorialFile::kComicsTooltip); }

void cComicsTooltip::update() { Engine::cView::update(); }

void cComicsTooltip::arrange()
{
    m_text->setPosition(m_anchor + m_text_position);
    m_continue->setPosition(m_anchor + m_button_position);
}

void cComicsTooltip::startup(const std::wstring& text, int smiley, const Vector2& personage_offset,
                             const Vector2& tooltip_position, int type)
{
    m_type = type;
    // The face's x ignores the bubble's width: 400 with offset -150 gives 250. Two zero vectors
    // keep the current places.
    placeBubble(tooltip_position, personage_offset, tooltip_position.x + personage_offset.x);
    m_text->setText(text, true);
    m_text->relayout();
    setSmiley(smiley);
    m_arrow->hide();
    m_continue->show();
    // Needs the anchor placeBubble has just set.
    arrange();
    open();
}
