/*
 * Wires up the exit question and moves its Yes button away from the cursor in each update. The
 * button callbacks are static and receive only the button, so they reach the dialog through the
 * button's parent, which is why the widgets are made as its children. Clicks go on to the
 * replaceable answer callbacks, while hover changes choose the bee.
 */
#include "game/screens/cYesNoExit.h"

#include <algorithm>

#include "engine/kernel/iLogic.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/simulation/GameRules.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/FrameTime.h"

cYesNoExit::cYesNoExit(Engine::cView* parent)
    : Engine::cBack(parent), m_yes_button(nullptr), m_no_button(nullptr), m_text(nullptr)
{
    // All six widgets must exist before the layout is loaded, since load dereferences each of
    // them.
    for (Engine::cPicture*& bee : m_bees)
        bee = new Engine::cPicture(this);
    m_yes_button = new Engine::cTextAnimButton(this);
    m_no_button = new Engine::cTextAnimButton(this);
    m_text = new Engine::cMultilineText(this);
    m_yes_button->setClickCallback(&onYes);
    m_no_button->setClickCallback(&onNo);
    m_yes_button->setHoverCallback(&onYesHover);
    m_no_button->setHoverCallback(&onNoHover);
    m_yes_button->setUnhoverCallback(&onUnhover);
    m_no_button->setUnhoverCallback(&onUnhover);
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
    // Read after loading, so that home is the place the layout gives; update steers back to it.
    m_home = m_yes_button->getPosition();
    showOnlyBee(0);
}

cYesNoExit::~cYesNoExit() = default;

void cYesNoExit::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "Bee0", *m_bees[0]);
    Engine::loadChild(node, "Bee1", *m_bees[1]);
    Engine::loadChild(node, "Bee2", *m_bees[2]);
    Engine::loadChild(node, "YesButton", *m_yes_button);
    Engine::loadChild(node, "NoButton", *m_no_button);
    Engine::loadChild(node, "Text", *m_text);
}

Engine::cPicture* cYesNoExit::getBee(int index) const
{
    return index >= 0 && index < 3 ? m_bees[index] : nullptr;
}

void cYesNoExit::showOnlyBee(int index)
{
    for (int i = 0; i < 3; ++i)
    {
        if (i == index)
            m_bees[i]->show();
        else
            m_bees[i]->hide();
    }
}

void cYesNoExit::update()
{
    Engine::cBack::update();
    if (m_yes_button->getState() == Engine::cButtonPrototype::StateHover)
        return;
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    if (!logic || !logic->getCursorPosition())
        return;
    const float dt = frameTime();
    const Vector2 position = m_yes_button->getPosition();

    Vector2 away = position - *logic->getCursorPosition();
    // The push grows as the cursor nears: at 40 units it is (1 - 40 / 80) * 30 = 15, and from 80
    // units on the max holds it at 0, which makes home the target.
    const float push = std::max(0.0f, (1.0f - away.length() / kShyRadius) * kShyDistance);
    setVector2Length(away, push);

    Vector2 step = (m_home + away) - position;
    const float longest = kGlideSpeed * dt;
    // Only a longer step is cut, so the button lands on its target without overshooting. At dt
    // 0.05 the limit is 120 * 0.05 = 6 units.
    if (step.length() >= longest)
        setVector2Length(step, longest);
    m_yes_button->setPosition(position + step);
}

void cYesNoExit::hideDialog(cYesNoExit* dialog)
{
    if (Engine::cView::exists(dialog))
        dialog->hide();
}

cYesNoExit* cYesNoExit::dialogOf(Engine::cButtonPrototype* button)
{
    if (!Engine::cView::exists(button))
        return nullptr;
    // The cast gives null when the parent is not this kind of dialog, so callers test the result.
    return dynamic_cast<cYesNoExit*>(button->getParent());
}

void cYesNoExit::onYes(Engine::cButtonPrototype* button)
{
    // A callback set to null makes the click do nothing.
    if (cYesNoExit* dialog = dialogOf(button); dialog && dialog->m_yes_callback)
        dialog->m_yes_callback(dialog);
}

void cYesNoExit::onNo(Engine::cButtonPrototype* button)
{
    if (cYesNoExit* dialog = dialogOf(button); dialog && dialog->m_no_callback)
        dialog->m_no_callback(dialog);
}

void cYesNoExit::onYesHover(Engine::cButtonPrototype* button)
{
    if (cYesNoExit* dialog = dialogOf(button))
        dialog->showOnlyBee(2);
}

void cYesNoExit::onNoHover(Engine::cButtonPrototype* button)
{
    if (cYesNoExit* dialog = dialogOf(button))
        dialog->showOnlyBee(1);
}

void cYesNoExit::onUnhover(Engine::cButtonPrototype* button)
{
    cYesNoExit* dialog = dialogOf(button);
    // The dialog is tested first, because a null one can mean that the button no longer exists.
    // While the button is held down the bee stays as it is.
    if (!dialog || button->getState() == Engine::cButtonPrototype::StatePressed)
        return;
    // One move can take the cursor from one button straight onto the other, and the buttons hear it
    // in any order: the bee of a button still hovered stays.
    if (dialog->m_yes_button->getState() == Engine::cButtonPrototype::StateHover)
        dialog->showOnlyBee(2);
    else if (dialog->m_no_button->getState() == Engine::cButtonPrototype::StateHover)
        dialog->showOnlyBee(1);
    else
        dialog->showOnlyBee(0);
}
