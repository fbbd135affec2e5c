/*
 * Presses points of the screen under a tutorial step and puts the game back after a press, so that
 * the next one meets the same picture. sweep records the scene, the open windows and the chosen
 * production place, then hands sweepPresses a callback that calls backToStep. That method compares
 * what is on screen with the record, undoes the differences in turn, and waits until the step's
 * bubble stands again. The record is shared between the two, so sweep has to come first.
 */
#include "tests/support/StepSweep.h"

#include <algorithm>
#include <string>

#include "engine/ui/cAlphaBack.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cManufacture.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGameView.h"
#include "game/screens/cGameMenu.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ShowOnlyPlaces.h"
#include "tests/support/TutorialLessons.h"

namespace test
{

StepSweep::StepSweep(ProgramRoad& road)
    : m_road(road)
{
}

sSweep StepSweep::sweep(int step, const std::vector<Vector2>& points, const std::vector<sShowOnly>& passed_over)
{
    std::vector<sShowOnly> not_pressed = placesThatOnlyShow();
    not_pressed.insert(not_pressed.end(), passed_over.begin(), passed_over.end());
    m_scene = readAnswerMarks().scene;
    m_windows = readAnswerMarks().windows;
    m_chosen_place = cManufacture::getInstance() ? cManufacture::getInstance()->getSelectedPlace() : -1;
    bool lost = false;
    return sweepPresses(
        m_road, points,
        [&](unsigned)
        {
            // After the first failed return the rest of the sweep goes on without further
            // attempts, so a lost step gives one failure here and not a 20 second wait per point.
            if (!lost && !backToStep(step))
            {
                lost = true;
                ADD_FAILURE() << "step " << step << " did not come back after a press; step "
                              << cTutorialManager::getInstance()->getCurrentStep() << " shows, "
                              << readAnswerMarks().windows.size() << " windows open";
            }
        },
        eSweepWhere::Everywhere, not_pressed);
}

// Windows that were open when the sweep began are kept; others are closed in the way their type
// allows, with cAlphaBack tried first.
bool StepSweep::backToStep(int step)
{
    m_road.answerAwardOnScreen();
    for (const Engine::cView* shown_window : readAnswerMarks().windows)
        if (std::find(m_windows.begin(), m_windows.end(), shown_window) != m_windows.end())
            continue;
        else if (auto* faded = dynamic_cast<Engine::cAlphaBack*>(const_cast<Engine::cView*>(shown_window)))
            faded->fadeOut();
        else if (shown_window == cGameMenu::getInstance())
            cGameMenu::onContinue(nullptr);
        else if (shown_window == cBuildingMarket::getInstance())
            cBuildingMarket::getInstance()->close();
    // The building a press chose is put back: the panel of the one chosen before shows again.
    if (cManufacture* area = cManufacture::getInstance(); area && area->getSelectedPlace() != m_chosen_place)
        area->selectPlace(m_chosen_place);
    sGameState::instance()->clearTasks(true);
    if (readAnswerMarks().scene != m_scene)
    {
        if (m_scene == cGameView::FarmScene)
            cGameView::getInstance()->showFarm();
        else if (m_scene == cGameView::MarketScene)
            cGameView::getInstance()->showMarket();
    }
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    if (tutorial.getCurrentStep() != step && undo)
        undo();
    // Asked again because undo may have brought the step back already; resetting is for when it
    // has not.
    if (tutorial.getCurrentStep() != step)
    {
        if (step == 0 && cTaskLetter::getInstance()->getState() == cTaskLetter::Hidden &&
            !readAnswerMarks().windows.empty())
            ProgramRoad::runUntil([] { return readAnswerMarks().windows.empty(); }, 5.0f);
        tutorial.resetStep(step);
    }
    m_road.moveMouse(TutorialLessons::kRest);
    return ProgramRoad::runUntil(
        [&]
        {
            // The window lists are compared whole, so an extra window, a missing one or a changed
            // order keeps the wait going.
            const sAnswerMarks marks = readAnswerMarks();
            return tutorial.getCurrentStep() == step && marks.windows == m_windows && marks.closing.empty() &&
                   !tutorial.getCommonTooltip().isFading() && !tutorial.getComicsTooltip().isFading();
        },
        20.0f);
}

} // namespace test
