/*
 * Shows the help as a stack of pages of which one is visible. load() builds each page as a child
 * view holding its pictures and texts, so hiding the page hides its content. The turning methods
 * check the bounds, then call showPage() and showTurnButtons() in that order, because the buttons
 * are worked out from m_current, which showPage() sets.
 */
#include "game/screens/cHelp.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"
#include "game/screens/cGameMenu.h"

namespace
{

// Makes one widget per child of the list element and loads it.
template <class Widget>
void loadList(const Engine::iXML& page, const char* list_name, cHelp::sPage& owner, std::vector<Widget*>& out)
{
    // A page without this list simply has no widgets of the kind.
    Engine::iXML* list = nullptr;
    if (!page.getChild(list_name, list) || !list)
        return;
    for (std::size_t i = 0; i < list->getChildCount(); ++i)
    {
        Engine::iXML* element = nullptr;
        if (!list->getChildAt(i, element) || !element)
            continue;
        // The page is the parent, so the widget is shown and hidden along with it; the vector only
        // lists it.
        auto* widget = new Widget(&owner);
        widget->load(*element);
        out.push_back(widget);
    }
}

void setHelpShown(Engine::cView* view, bool shown)
{
    if (shown)
    {
        view->show();
        view->enable();
    }
    else
        view->hide();
}

} // namespace

cHelp::sPage::~sPage() = default;

cHelp::cHelp(Engine::cView* parent)
    : Engine::cBack(parent), m_ok_button(new Engine::cTextAnimButton(this)),
      m_next_button(new Engine::cTextAnimButton(this)), m_prev_button(new Engine::cTextAnimButton(this))
{
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
    m_ok_button->setClickCallback(&onOk);
    m_next_button->setClickCallback(&onNext);
    m_prev_button->setClickCallback(&onPrev);
    // load() shows the first page but leaves the turn buttons alone, so they are set here, also
    // for a layout without pages.
    showTurnButtons();
}

cHelp::~cHelp() = default;

void cHelp::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "OkButton", *m_ok_button);
    Engine::loadChild(node, "NextButton", *m_next_button);
    Engine::loadChild(node, "PrevButton", *m_prev_button);
    Engine::iXML* pages = nullptr;
    if (!node.getChild("Pages", pages) || !pages)
        return;
    for (std::size_t i = 0; i < pages->getChildCount(); ++i)
    {
        Engine::iXML* element = nullptr;
        if (!pages->getChildAt(i, element) || !element)
            continue;
        auto* page = new sPage(this);
        loadList(*element, "Pictures", *page, page->pictures);
        loadList(*element, "Texts", *page, page->texts);
        // Each page starts hidden; showPage() below reveals the first.
        page->hide();
        m_pages.push_back(page);
    }
    m_current = 0;
    showPage(0);
}

// An index out of range hides every page and leaves m_current as it was.
void cHelp::showPage(int index)
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        setHelpShown(m_pages[i], int(i) == index);
    if (index >= 0 && std::size_t(index) < m_pages.size())
        m_current = index;
}

// With three pages, page 0 shows Next alone (1 < 3), page 1 both, and page 2 Prev alone (3 < 3
// fails). Without pages both are hidden.
void cHelp::showTurnButtons()
{
    const int count = int(m_pages.size());
    setHelpShown(m_next_button, m_current + 1 < count);
    setHelpShown(m_prev_button, m_current > 0 && count > 0);
}

void cHelp::nextPage()
{
    // Past the last page nothing happens, so m_current stays a valid index.
    if (m_current + 1 >= int(m_pages.size()))
        return;
    showPage(m_current + 1);
    showTurnButtons();
}

void cHelp::previousPage()
{
    if (m_current <= 0)
        return;
    showPage(m_current - 1);
    showTurnButtons();
}

// The help fades out and destroys itself, so the next opening builds a new one and starts on page
// 0. The game stays paused under the menu.
void cHelp::onOk(Engine::cButtonPrototype*)
{
    if (cHelp* self = getInstance())
        self->fadeOutAndDestroy();
    if (cGameMenu* menu = cGameMenu::getInstance())
        menu->fadeIn();
}

void cHelp::onNext(Engine::cButtonPrototype*)
{
    if (cHelp* self = getInstance())
        self->nextPage();
}

void cHelp::onPrev(Engine::cButtonPrototype*)
{
    if (cHelp* self = getInstance())
        self->previousPage();
}
