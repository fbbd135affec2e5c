/*
 * Gives trade windows their shared behaviour: a counter picture that follows the counter's stage,
 * a pause held while the window is shown, and closing on Escape while it is enabled. Showing and
 * hiding raise and release the pause and have the game view show the market anew; enabling and
 * disabling add and remove the key handler.
 */
#include "game/economy/cTradeWindow.h"

#include <algorithm>

#include "engine/devices/iInput.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "game/state/GameSizes.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"

namespace
{

} // namespace

cTradeWindow::cTradeWindow(Engine::cView* parent) : Engine::cAlphaBack(parent)
{
    m_counter = new Engine::cPicture(this);
}

cTradeWindow::~cTradeWindow()
{
    // The input device holds this window's address, so the handler must go before the window does.
    listenToEscape(false);
    m_pause.release();
}

void cTradeWindow::loadCounter(const Engine::iXML& node)
{
    Engine::loadChild(node, "Counter", *m_counter);
    Engine::iXML* states = nullptr;
    if (!node.getChild("CounterStates", states) || !states)
        return;
    // Looks beyond the array's size are ignored, and missing ones keep their default.
    for (std::size_t k = 0; k < std::min(states->getChildCount(), kCounterLooks); ++k)
    {
        Engine::iXML* look = nullptr;
        if (states->getChildAt(k, look) && look)
            m_counter_looks[k].load(*look);
    }
}

sCounterState* cTradeWindow::counterRecord() const
{
    if (m_counter_index < 0 || static_cast<std::size_t>(m_counter_index) >= kCounterCount)
        return nullptr;
    return &sGameState::instance()->m_counters[static_cast<std::size_t>(m_counter_index)];
}

void cTradeWindow::showCounterLook()
{
    const sCounterState* counter = counterRecord();
    // The stage is the index of the look; one out of range leaves the picture unchanged.
    if (!counter || counter->stage < 0 || static_cast<std::size_t>(counter->stage) >= kCounterLooks)
        return;
    const Engine::cState& look = m_counter_looks[static_cast<std::size_t>(counter->stage)];
    // An unchanged look is not assigned again, which spares the picture a needless invalidation.
    if (!look.isDifferent(*m_counter))
        return;
    m_counter->assign(look);
    m_counter->invalidate(false);
}

void cTradeWindow::showProductIcon(Engine::cPicture* picture, std::int32_t product)
{
    const cGame* game = cGame::getInstance();
    if (!picture || !game || product < 0 || static_cast<std::size_t>(product) >= kProductCount)
        return;
    const Engine::cState& icon = game->getProductIcon(product);
    if (!icon.isDifferent(*picture))
        return;
    picture->assign(icon);
    picture->invalidate(false);
}

void cTradeWindow::onShow()
{
    Engine::cAlphaBack::onShow();
    m_pause.raise();
    if (cGameView* view = cGameView::getInstance())
        view->showMarket();
}

void cTradeWindow::onHide()
{
    Engine::cAlphaBack::onHide();
    // Read before the release, so that hiding a window that held no pause leaves the market view
    // alone.
    const bool held = m_pause.isHeld();
    m_pause.release();
    if (cGameView* view = cGameView::getInstance(); view && held)
        view->showMarket();
}

void cTradeWindow::onEnable()
{
    Engine::cAlphaBack::onEnable();
    listenToEscape(true);
}

void cTradeWindow::onDisable()
{
    Engine::cAlphaBack::onDisable();
    listenToEscape(false);
}

void cTradeWindow::listenToEscape(bool listen)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    // Repeated calls change nothing, so each added handler is removed once.
    if (!input || listen == m_listening)
        return;
    m_listening = listen;
    // onEscape() casts the void pointer back to cView, so it must be made from a cView pointer.
    void* self = static_cast<Engine::cView*>(this);
    if (listen)
        input->addKeyHandler(Engine::InputCode::kEscapeReleased, &cTradeWindow::onEscape, self);
    else
        input->removeKeyHandler(Engine::InputCode::kEscapeReleased, &cTradeWindow::onEscape, self);
}

void cTradeWindow::onEscape(void* owner)
{
    if (auto* window = dynamic_cast<cTradeWindow*>(static_cast<Engine::cView*>(owner)))
        window->close();
}
