#pragma once

#include <array>
#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cMultilineText;
class iXML;
} // namespace Engine

// The line of advice on the loading screens ("UI/Suggestions.xml"). Each advice stays up for its own
// period, then another one follows, chosen among those not yet shown in this run, so that all 15 come
// before one repeats. Made by the first loading screen and kept for the whole run; the loading screens
// show and restart it and hide it again.
class cSuggestionManager : public Engine::cView, public Engine::cSingleton<cSuggestionManager>
{
public:
    static constexpr std::size_t kCount = 15;
    static constexpr const char* kLayout = "UI/Suggestions.xml";

    // One line of advice.
    struct sSuggestion
    {
        int index = -1;
        // A text or a key of the string table.
        std::wstring text;
        float period = 0.0f;
        float time_left = 0.0f;
    };

    // No parent; loads the layout and picks a first advice with a fresh history.
    cSuggestionManager();
    ~cSuggestionManager() override;

    // "SuggestionTxt" into the text; the first 15 children of "SuggestionsItems", each with a child
    // Text and an attribute Timer (seconds). The root's own view keys are not read.
    void load(const Engine::iXML& node) override;
    // The view's update, then the rotation.
    void update() override;

    // A new loading screen starts. With keep_history the advice on show joins the history and an
    // advice not yet seen comes up; without it the history is emptied and any of the 15 comes up. The
    // advice keeps the time it had left.
    void restart(bool keep_history);
    // Counts the advice's time down and puts up the next one when it has run out.
    void process();

    int getCurrent() const { return m_current; }
    const sSuggestion& getSuggestion(std::size_t index) const { return m_suggestions[index]; }
    Engine::cMultilineText* getText() const { return m_text; }

private:
    // The advice on show joins the history (emptied once it holds all 15) and an unseen one is chosen.
    void chooseNext();

    std::array<sSuggestion, kCount> m_suggestions;
    int m_current = -1;
    Engine::cMultilineText* m_text = nullptr;
};
