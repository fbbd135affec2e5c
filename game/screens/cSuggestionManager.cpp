/*
 * Rotates lines of advice on a single text widget. The constructor fills the table from the layout
 * and then picks a first entry; each update takes the frame time off the entry on show, and when
 * that runs out chooseNext picks another. The indices already shown are kept in sGameState.
 */
#include "game/screens/cSuggestionManager.h"

#include <algorithm>
#include <vector>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "game/simulation/GameRandom.h"
#include "game/controls/LayoutFile.h"
#include "game/state/sGameState.h"
#include "game/controls/FrameTime.h"

cSuggestionManager::cSuggestionManager() : Engine::cView(nullptr), m_text(new Engine::cMultilineText(this))
{
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
    restart(false);
}

cSuggestionManager::~cSuggestionManager() = default;

void cSuggestionManager::load(const Engine::iXML& node)
{
    Engine::loadChild(node, "SuggestionTxt", *m_text);
    Engine::iXML* items = nullptr;
    if (!node.getChild("SuggestionsItems", items) || !items)
        return;
    // Extra items are ignored. With fewer, the remaining entries keep an empty text and a period
    // of 0, so process replaces such an entry at its next call.
    const std::size_t count = std::min(items->getChildCount(), kCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* item = nullptr;
        if (!items->getChildAt(i, item) || !item)
            continue;
        sSuggestion& suggestion = m_suggestions[i];
        suggestion.index = int(i);
        Engine::iXML* text = nullptr;
        if (item->getChild("Text", text) && text)
            suggestion.text = text->getText();
        parseFloat(suggestion.period, item->getAttribute(L"Timer"));
        suggestion.time_left = suggestion.period;
    }
}

void cSuggestionManager::update()
{
    Engine::cView::update();
    process();
}

void cSuggestionManager::restart(bool keep_history)
{
    if (keep_history)
        chooseNext();
    else
    {
        // The entry picked here is not in the history yet; chooseNext adds it when it is replaced.
        sGameState::instance()->m_shown_suggestions.clear();
        m_current = randomIntInRange(0, int(kCount));
    }
    m_text->setText(m_suggestions[std::size_t(m_current)].text, false);
}

void cSuggestionManager::process()
{
    if (m_current < 0 || m_current >= int(kCount))
        return;
    sSuggestion& shown = m_suggestions[std::size_t(m_current)];
    shown.time_left -= frameTime();
    if (shown.time_left > 0.0f)
        return;
    chooseNext();
    // Looked up again because chooseNext has changed m_current, while shown still refers to the
    // old entry.
    sSuggestion& next = m_suggestions[std::size_t(m_current)];
    m_text->setText(next.text, true);
    next.time_left = next.period;
}

void cSuggestionManager::chooseNext()
{
    // The history lasts the whole run, so a new loading screen goes on with advice not yet seen.
    std::vector<std::int32_t>& history = sGameState::instance()->m_shown_suggestions;
    if (m_current != -1)
        history.push_back(m_current);
    // With 14 indices held, the fifteenth push empties the list; otherwise unseen would stay empty
    // and the pick below would have nothing to index.
    if (history.size() >= kCount)
        history.clear();
    std::vector<int> unseen;
    for (int index = 0; index < int(kCount); ++index)
        if (std::find(history.begin(), history.end(), index) == history.end())
            unseen.push_back(index);
    // The history holds fewer than 15 entries, so at least one index is unseen.
    m_current = unseen[std::size_t(randomIntInRange(0, int(unseen.size())))];
}
