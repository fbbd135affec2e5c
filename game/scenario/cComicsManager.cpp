/*
 * Plays one comics at a time in a fading panel and closes on the Continue button. The constructor
 * only counts the comics; start loads the chosen one on first use, or resets it, and fades the
 * panel in. update then advances it until a page awaits Continue or the story finishes. m_current
 * is the playing comics, and -1 once it has finished, though the panel stays up until close.
 * m_waiting holds the story until a left click clears it.
 */
#include "game/scenario/cComicsManager.h"

#include <string>

#include "engine/devices/iInput.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/FrameTime.h"

cComicsManager::cComicsManager(Engine::cView* parent)
    : Engine::cAlphaBack(parent), m_continue_button(new cScaleEffect<Engine::cTextAnimButton>(this))
{
    // The button is built in the initializer list because load already fills it in.
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    m_continue_button->setClickCallback(&cComicsManager::onContinue);
}

cComicsManager::~cComicsManager()
{
    // The handler was registered with this object as its owner, so it must not outlive the viewer.
    if (m_listening)
        if (Engine::iInput* input = Engine::iInput::getInstance())
            input->removeKeyHandler(kLeftButtonDown, &cComicsManager::onMouseDown, this);
}

void cComicsManager::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "ContinueButton", *m_continue_button);
    Engine::iXML* list = nullptr;
    if (!node.getChild("ComicsList", list) || !list)
        return;
    std::size_t count = list->getChildCount();
    if (count > sComics::kMaxItems)
    {
        Engine::logErrorLine("\"Comics/Comics.xml\" lists " + std::to_string(count) + " comics: the first " +
                             std::to_string(sComics::kMaxItems) + " can be played.");
        count = sComics::kMaxItems;
    }
    // Empty entries fix the valid range of numbers for start; their pages come later from
    // loadComics.
    m_comics.assign(count, sComics());
}

void cComicsManager::start(int n, Callback on_close)
{
    m_waiting = false;
    // With 3 comics, 0 to 2 are played. The callback still runs for a refused number, so a caller
    // waiting for the end is not left hanging.
    if (n < 0 || static_cast<std::size_t>(n) >= m_comics.size())
    {
        Engine::logErrorLine("The comics " + std::to_string(n) + " is not in \"Comics/Comics.xml\" (" +
                             std::to_string(m_comics.size()) + " comics): it is not played.");
        if (on_close)
            on_close();
        return;
    }
    m_current = n;
    m_on_close = on_close;
    sComics& comics = m_comics[static_cast<std::size_t>(n)];
    // A comics played before keeps its views and starts again.
    if (comics.isLoaded())
        comics.reset();
    else
        loadComics(n);
    enable();
    fadeIn();
    pulseContinue(false);
    m_continue_button->show();
}

void cComicsManager::loadComics(int n)
{
    // The layout file is read again here, because the constructor kept only the number of comics.
    loadLayoutFile(kFile, [this, n](const Engine::iXML& root) {
        Engine::iXML* list = nullptr;
        Engine::iXML* node = nullptr;
        if (root.getChild("ComicsList", list) && list && list->getChildAt(static_cast<std::size_t>(n), node) && node)
            m_comics[static_cast<std::size_t>(n)].load(*node, *this);
    });
    // A file that went missing since the viewer was built plays an empty comics.
    m_comics[static_cast<std::size_t>(n)].loaded = true;
    if (m_comics[static_cast<std::size_t>(n)].pages.empty())
        m_comics[static_cast<std::size_t>(n)].current_page = -1;
}

void cComicsManager::onFadedIn()
{
    Engine::cAlphaBack::onFadedIn();
    Engine::iInput* input = Engine::iInput::getInstance();
    // The panel can fade in more than once, and m_listening keeps the handler from being added
    // twice.
    if (input && !m_listening)
        m_listening = input->addKeyHandler(kLeftButtonDown, &cComicsManager::onMouseDown, this);
}

void cComicsManager::update()
{
    Engine::cAlphaBack::update();
    // A finished story or one held for a click does not advance, though the base panel above still
    // updates and can go on fading.
    if (m_current < 0 || m_waiting)
        return;
    sComics& comics = m_comics[static_cast<std::size_t>(m_current)];
    if (!comics.update(frameTime(), m_waiting))
        return;
    if (comics.isFinished())
        finish();
    else if (comics.isAwaiting())
        pulseContinue(true);
}

void cComicsManager::stepBlock()
{
    if (m_current < 0)
        return;
    sComics& comics = m_comics[static_cast<std::size_t>(m_current)];
    // Must come before the page lookup: a finished comics can have a current_page of -1, which is
    // no valid index.
    if (comics.isFinished() || comics.isAwaiting())
        return;
    sComicsPage& page = comics.pages[static_cast<std::size_t>(comics.current_page)];
    if (page.current_block == -1)
        return;
    page.blocks[static_cast<std::size_t>(page.current_block)].finishAll(m_waiting);
    // With 2 blocks, going from 0 to 1 returns here, while going from 1 to 2 ends the page.
    if (++page.current_block < static_cast<int>(page.blocks.size()))
        return;
    page.current_block = -1;
    comics.awaiting_continue = true;
    // On the last page, such as page 2 of 3 counted from 0, the comics ends and there is no page
    // left to turn to.
    if (comics.current_page + 1 == static_cast<int>(comics.pages.size()))
    {
        comics.current_page = -1;
        finish();
    }
    else
        pulseContinue(true);
}

void cComicsManager::finish()
{
    // From here update and the mouse handler do nothing, and the next Continue click closes the
    // viewer.
    m_current = -1;
    pulseContinue(true);
}

void cComicsManager::pulseContinue(bool on) { m_continue_button->setActive(on); }

void cComicsManager::close()
{
    // Rewinds the comics here, while start also resets a loaded one before playing it.
    for (sComics& comics : m_comics)
        comics.reset();
    m_current = -1;
    m_waiting = false;
    fadeOut();
    // The callback is copied and cleared before it is called, so it runs once, and a callback that
    // calls start can set a new one without losing it.
    const Callback on_close = m_on_close;
    m_on_close = nullptr;
    if (m_listening)
    {
        if (Engine::iInput* input = Engine::iInput::getInstance())
            input->removeKeyHandler(kLeftButtonDown, &cComicsManager::onMouseDown, this);
        m_listening = false;
    }
    if (on_close)
        on_close();
}

void cComicsManager::onContinue(Engine::cButtonPrototype* /*button*/)
{
    cComicsManager* viewer = getInstance();
    if (!viewer)
        return;
    // The story has already finished, so this click closes the panel.
    if (viewer->m_current < 0)
    {
        viewer->close();
        return;
    }
    sComics& comics = viewer->m_comics[static_cast<std::size_t>(viewer->m_current)];
    // A click in the middle of a page skips the rest of it and goes on below, so the same click
    // also turns the page or, after the last one, closes the viewer.
    if (!comics.isAwaiting())
    {
        comics.skipPage(viewer->m_waiting);
        if (comics.isFinished())
            viewer->finish();
        else
            viewer->pulseContinue(true);
    }
    // Checked again because finish may just have set m_current to -1, which must not reach
    // nextPage.
    if (viewer->m_current < 0)
    {
        viewer->close();
        return;
    }
    comics.nextPage();
    // A page turned by hand does not wait for a click the skipped page asked for.
    viewer->m_waiting = false;
    viewer->pulseContinue(false);
    viewer->m_continue_button->show();
}

void cComicsManager::onMouseDown(void* owner)
{
    auto* viewer = static_cast<cComicsManager*>(owner);
    // The owner is compared with the live instance before any of its members are touched.
    if (viewer != getInstance() || viewer->m_current < 0)
        return;
    // Once a page has ended, the Continue button decides what happens, so a plain click changes
    // nothing.
    if (viewer->m_comics[static_cast<std::size_t>(viewer->m_current)].isAwaiting())
        return;
    viewer->m_waiting = false;
}
