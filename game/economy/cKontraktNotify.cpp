/*
 * Pauses the game for the lifetime of one notice: the constructor loads the layout and takes the
 * pause, the destructor gives it back and refreshes the scene. The OK button starts the fade-out
 * that ends in destruction and then runs the callback, so the callback runs while the game is
 * still held.
 */
#include "game/economy/cKontraktNotify.h"

#include <algorithm>

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"

cKontraktNotify::cKontraktNotify(Engine::cView* parent) : Engine::cBack(parent)
{
    m_ok = new Engine::cTextAnimButton(this);
    m_text = new Engine::cMultilineText(this);
    m_ok->setClickCallback(&cKontraktNotify::onOk);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    if (cGame* game = cGame::getInstance())
    {
        game->setPause(true);
        m_holds_pause = true;
    }
}

cKontraktNotify::~cKontraktNotify()
{
    cGame* game = cGame::getInstance();
    // Only a pause taken by the constructor is released; a notice made without a game has none to
    // give back.
    if (game && m_holds_pause)
        game->setPause(false);
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
}

void cKontraktNotify::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "OkButton", *m_ok);
    Engine::loadChild(node, "Text", *m_text);
    Engine::iXML* list = nullptr;
    if (!node.getChild("Texts", list) || !list)
        return;
    // Layout entries past kTextCount are ignored: seven entries fill five texts, two entries leave
    // the other three empty.
    const std::size_t count = std::min(list->getChildCount(), kTextCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        Engine::iXML* child = nullptr;
        if (list->getChildAt(i, child) && child)
            m_texts[i] = child->getAttribute(L"s");
    }
}

void cKontraktNotify::onOk(Engine::cButtonPrototype*)
{
    cKontraktNotify* self = getInstance();
    if (!self)
        return;
    // Copied first, so that nothing of the notice is read once its destruction has been set going.
    const Callback callback = self->m_callback;
    self->fadeOutAndDestroy();
    if (callback)
        callback();
}
