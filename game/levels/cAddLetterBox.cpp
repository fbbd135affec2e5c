/*
 * Keeps a strip of buttons, one per added control, each copied from a prototype that the layout
 * describes. A button's user data is its control, which is how removeLetter finds it again. Its
 * place follows from its index in m_letters alone, so adding appends and removing moves the later
 * ones up.
 */
#include "game/levels/cAddLetterBox.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/levels/cAddLetter.h"

namespace
{

// A letter's click only looks at the control it stands for; it has no effect yet.
void onLetterClick(Engine::cButtonPrototype* letter) { (void)letter->getUserData(); }

} // namespace

cAddLetterBox::cAddLetterBox(Engine::cView* parent) : Engine::cView(parent), m_prototype(new cAddLetter(this))
{
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    m_prototype->setClickCallback(&onLetterClick);
}

cAddLetterBox::~cAddLetterBox() = default;

void cAddLetterBox::load(const Engine::iXML& node)
{
    Engine::cView::load(node);
    Engine::loadChild(node, "LetterProto", *m_prototype);
    parseVector2(m_base_position, node.getAttribute(L"BasePos"));
    parseVector2(m_offset, node.getAttribute(L"Offset"));
}

void cAddLetterBox::addLetter(Engine::cControl* control)
{
    auto* letter = new cAddLetter(*m_prototype);
    letter->setParent(m_prototype->getParent());
    letter->show();
    letter->setUserData(control);
    // The size before push_back is the new letter's index: with BasePos (10, 20) and Offset (30,
    // 0), the third letter stands at (70, 20).
    letter->setPosition(placeOf(m_letters.size()));
    if (control)
        letter->assign(*control);
    letter->invalidate(false);
    m_letters.push_back(letter);
}

void cAddLetterBox::removeLetter(Engine::cControl* control)
{
    for (std::size_t i = 0; i < m_letters.size(); ++i)
    {
        if (m_letters[i]->getUserData() != control)
            continue;
        // Deletion is deferred, so the letter is disabled at once to take no press meanwhile.
        m_letters[i]->disable();
        deleteViewLater(m_letters[i]);
        m_letters.erase(m_letters.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::size_t later = i; later < m_letters.size(); ++later)
            m_letters[later]->setPosition(placeOf(later));
        return;
    }
}
