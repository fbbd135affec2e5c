#pragma once

#include <cstddef>
#include <vector>

namespace Engine
{
class cView;
class iXML;
}

// The records of a picture story played by the comics viewer (cComicsManager). A comics is pages turned
// with Continue; a page is blocks played one after the other; a block is actions played together for
// PlayTime seconds; an action is a group of views that shows at ShowTime and hides after ViewTime (or
// stays until the page is turned, ViewTime -1), and may make the viewer wait for a click (MustAwait).
// The views belong to the viewer; the records only point at them. Every list is capped at kMaxItems.
// `waiting` is the viewer's flag that an action which must be awaited has shown.

struct sComicsAction
{
    static constexpr float kStays = -1.0f;

    // Pictures ("Pics"), texts ("Texts") and tips ("Tips") made under the viewer, hidden.
    void load(const Engine::iXML& node, Engine::cView& owner);
    // The action at block time t: shows once ShowTime has come, hides once its ViewTime is over.
    void update(float t, bool& waiting);
    // Shows or hides every view; an action that stays ignores a hide; showing one that must be
    // awaited raises the wait flag.
    void setVisible(bool visible, bool& waiting);
    // The page is skipped: an action that stays shows, any other hides.
    void finish(bool& waiting);
    void hideAll();
    void reset();

    std::vector<Engine::cView*> views;
    float show_time = 0.0f;
    float view_time = kStays;
    bool must_await = false;
    bool shown = false;
};

struct sComicsBlock
{
    void load(const Engine::iXML& node, Engine::cView& owner);
    // Answers true in the frame the block ends (its PlayTime is over); a block without actions never ends.
    bool update(float dt, bool& waiting);
    void finishAll(bool& waiting);
    void hideAll();
    void reset();

    std::vector<sComicsAction> actions;
    float play_time = 0.0f;
    // 0 while it runs, -1 once ended (or without actions).
    int state = 0;
    float clock = 0.0f;
};

struct sComicsPage
{
    void load(const Engine::iXML& node, Engine::cView& owner);
    // Answers true once the last block has ended.
    bool update(float dt, bool& waiting);
    // Finishes the blocks still to play; the page has ended.
    void skipRest(bool& waiting);
    // Hides every view of the page: it is turned.
    void hideAll();
    void reset();

    std::vector<sComicsBlock> blocks;
    // -1 once ended (or without blocks).
    int current_block = 0;
    float clock = 0.0f;
};

struct sComics
{
    static constexpr std::size_t kMaxItems = 256;

    void load(const Engine::iXML& node, Engine::cView& owner);
    // Answers true when the current page ended in this frame, and for an ended comics.
    bool update(float dt, bool& waiting);
    void reset();
    // The rest of the page finished; the comics awaits Continue (and ends after its last page).
    void skipPage(bool& waiting);
    // The current page turned.
    void nextPage();
    bool isAwaiting() const { return awaiting_continue; }
    bool isFinished() const { return current_page == -1; }
    bool isLoaded() const { return loaded; }

    std::vector<sComicsPage> pages;
    int current_page = 0;
    float clock = 0.0f;
    bool awaiting_continue = false;
    bool loaded = false;
};
