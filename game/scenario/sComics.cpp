/*
 * Plays a picture story by passing each frame's time down from the comics to its current page,
 * from there to the current block, and from the block's own clock to its actions, which show and
 * hide views. The end of a block or page travels back up as a return value, and the caller's
 * waiting flag is raised on the way when an awaited action shows. After a page ends, time stands
 * still until nextPage is called. load builds the records and hidden views once; reset rewinds
 * them for another showing without loading again.
 */
#include "game/scenario/sComics.h"

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "game/scenario/cComicsTip.h"

namespace
{

// Calls each(child) for the children of the node's list `name`, at most sComics::kMaxItems.
template <class Each> void forListChildren(const Engine::iXML& node, const char* name, Each&& each)
{
    // A missing list counts as an empty one and is not logged.
    Engine::iXML* list = nullptr;
    if (!node.getChild(name, list) || !list)
        return;
    const std::size_t count = list->getChildCount();
    if (count > sComics::kMaxItems)
        Engine::logErrorLine("A comics list \"" + std::string(name) + "\" holds " + std::to_string(count) +
                             " entries: the first " + std::to_string(sComics::kMaxItems) + " are played.");
    // The cap counts positions, so a child that cannot be fetched still uses up one of them.
    for (std::size_t i = 0; i < count && i < sComics::kMaxItems; ++i)
    {
        Engine::iXML* child = nullptr;
        if (list->getChildAt(i, child) && child)
            each(*child);
    }
}

template <class View> void makeViews(const Engine::iXML& node, const char* list, Engine::cView& owner,
                                     std::vector<Engine::cView*>& views)
{
    forListChildren(node, list, [&](const Engine::iXML& child) {
        // An action's three lists share one vector and so one cap: with 200 pictures and 100
        // texts, 56 texts are made and no tips.
        if (views.size() >= sComics::kMaxItems)
            return;
        auto* view = new View(&owner);
        view->load(child);
        // Hidden after loading, so whatever load does to visibility, the view stays unseen until
        // its action shows it.
        view->hide();
        views.push_back(view);
    });
}

} // namespace

// ---- action -------------------------------------------------------------------------------------

void sComicsAction::load(const Engine::iXML& node, Engine::cView& owner)
{
    makeViews<Engine::cPicture>(node, "Pics", owner, views);
    makeViews<Engine::cMultilineText>(node, "Texts", owner, views);
    makeViews<cComicsTip>(node, "Tips", owner, views);
    parseFloat(show_time, node.getAttribute(L"ShowTime"));
    parseFloat(view_time, node.getAttribute(L"ViewTime"));
    parseBool(must_await, node.getAttribute(L"MustAwait"));
}

void sComicsAction::update(float t, bool& waiting)
{
    // The shown flag lets this happen once, so a wait flag the viewer has cleared is not raised
    // again on the next frame. With ShowTime 2 and ViewTime 3, the views show from time 2 and hide
    // from time 5. One long frame past both times shows and hides them in the same call, yet still
    // raises the flag for an awaited action.
    if (show_time <= t && !shown)
    {
        shown = true;
        setVisible(true, waiting);
    }
    if (view_time != kStays && t >= show_time + view_time)
        setVisible(false, waiting);
}

void sComicsAction::setVisible(bool visible, bool& waiting)
{
    if (view_time == kStays && !visible)
        return;
    if (visible && must_await)
        waiting = true;
    for (Engine::cView* view : views)
        view->setVisible(visible);
}

// An awaited action that stays and had not yet shown raises the wait flag here too; one that only
// hides does not.
void sComicsAction::finish(bool& waiting)
{
    if (view_time != kStays)
        setVisible(false, waiting);
    else if (!shown)
        setVisible(true, waiting);
}

void sComicsAction::hideAll()
{
    // Goes to the views directly, because setVisible ignores a hide for actions that stay.
    for (Engine::cView* view : views)
        view->hide();
}

void sComicsAction::reset()
{
    hideAll();
    shown = false;
}

// ---- block --------------------------------------------------------------------------------------

void sComicsBlock::load(const Engine::iXML& node, Engine::cView& owner)
{
    forListChildren(node, "ActionList", [&](const Engine::iXML& child) {
        actions.emplace_back();
        actions.back().load(child, owner);
    });
    parseFloat(play_time, node.getAttribute(L"PlayTime"));
    state = actions.empty() ? -1 : 0;
}

bool sComicsBlock::update(float dt, bool& waiting)
{
    if (state == -1)
        return false;
    clock += dt;
    // The end is tested before the actions run, so an action whose ShowTime is not below PlayTime
    // is never shown by update. Actions that stay ignore this hide and remain on screen during the
    // following blocks.
    if (play_time <= clock)
    {
        for (sComicsAction& action : actions)
            action.setVisible(false, waiting);
        state = -1;
        return true;
    }
    for (sComicsAction& action : actions)
        action.update(clock, waiting);
    return false;
}

void sComicsBlock::finishAll(bool& waiting)
{
    for (sComicsAction& action : actions)
        action.finish(waiting);
    state = -1;
}

void sComicsBlock::hideAll()
{
    for (sComicsAction& action : actions)
        action.hideAll();
}

void sComicsBlock::reset()
{
    for (sComicsAction& action : actions)
        action.reset();
    state = actions.empty() ? -1 : 0;
    clock = 0.0f;
}

// ---- page ---------------------------------------------------------------------------------------

void sComicsPage::load(const Engine::iXML& node, Engine::cView& owner)
{
    forListChildren(node, "BlockList", [&](const Engine::iXML& child) {
        blocks.emplace_back();
        blocks.back().load(child, owner);
    });
    current_block = blocks.empty() ? -1 : 0;
}

bool sComicsPage::update(float dt, bool& waiting)
{
    // A page without blocks ends on its first update.
    if (current_block == -1)
        return true;
    clock += dt;
    if (!blocks[static_cast<std::size_t>(current_block)].update(dt, waiting))
        return false;
    // The next block begins on the next frame with its own clock at 0; time by which the ended
    // block overran is not carried over. With 3 blocks the index goes 0, 1, 2 and then -1.
    if (++current_block == static_cast<int>(blocks.size()))
    {
        current_block = -1;
        return true;
    }
    return false;
}

void sComicsPage::skipRest(bool& waiting)
{
    if (current_block == -1)
        return;
    // Starts at the block now playing, since its remaining actions have to be finished as well;
    // earlier blocks have already ended.
    for (std::size_t i = static_cast<std::size_t>(current_block); i < blocks.size(); ++i)
        blocks[i].finishAll(waiting);
    current_block = -1;
}

void sComicsPage::hideAll()
{
    for (sComicsBlock& block : blocks)
        block.hideAll();
}

void sComicsPage::reset()
{
    for (sComicsBlock& block : blocks)
        block.reset();
    current_block = blocks.empty() ? -1 : 0;
    clock = 0.0f;
}

// ---- comics -------------------------------------------------------------------------------------

void sComics::load(const Engine::iXML& node, Engine::cView& owner)
{
    forListChildren(node, "PageList", [&](const Engine::iXML& child) {
        pages.emplace_back();
        pages.back().load(child, owner);
    });
    current_page = pages.empty() ? -1 : 0;
    loaded = true;
}

bool sComics::update(float dt, bool& waiting)
{
    // Tested before the wait for Continue, because an ended comics has both states at once and
    // must answer true.
    if (current_page == -1)
        return true;
    if (awaiting_continue)
        return false;
    clock += dt;
    if (!pages[static_cast<std::size_t>(current_page)].update(dt, waiting))
        return false;
    // With two pages, the first one's end leaves current_page at 0 until nextPage makes it 1; the
    // second one's end sets it to -1. The last page's views are not hidden here, and nextPage no
    // longer reaches them.
    awaiting_continue = true;
    if (current_page + 1 == static_cast<int>(pages.size()))
        current_page = -1;
    return true;
}

void sComics::reset()
{
    for (sComicsPage& page : pages)
        page.reset();
    current_page = pages.empty() ? -1 : 0;
    clock = 0.0f;
    awaiting_continue = false;
}

void sComics::skipPage(bool& waiting)
{
    if (current_page == -1)
        return;
    // Does nothing to a page that has already ended, so skipping while Continue is awaited changes
    // no views.
    pages[static_cast<std::size_t>(current_page)].skipRest(waiting);
    awaiting_continue = true;
    if (current_page + 1 == static_cast<int>(pages.size()))
        current_page = -1;
}

void sComics::nextPage()
{
    if (current_page == -1)
        return;
    // Expects the page to have ended or been skipped: a last page has then already set
    // current_page to -1, so the increment below stays within pages.
    pages[static_cast<std::size_t>(current_page)].hideAll();
    ++current_page;
    awaiting_continue = false;
}
