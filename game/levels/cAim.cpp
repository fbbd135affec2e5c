/*
 * Turns the current level's goals into a row of icon-and-count entries on the HUD. load makes the
 * entries from one template, shifts them by their poses and remembers where each icon belongs;
 * refreshTasks packs the open goals into the first entries, and spaceEntries pushes them apart
 * where a count is wide. startTaskFlight holds an emptied goal's entry until update has run its
 * time down and refreshes the panel. update also raises the tutorial step for the task button,
 * which a click on that button closes.
 */
#include "game/levels/cAim.h"

#include <algorithm>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/effects/cNewControlEffect.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelStatus.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/controls/FrameTime.h"

namespace
{

// The tutorial's first step, and the step that teaches the task button.
constexpr int kFirstStep = 0;
constexpr int kTaskButtonStep = 1;

} // namespace

void sAimTask::setCount(std::int32_t count)
{
    // Entries have no widgets until load has found a TaskTemplate, and refreshTasks may still call
    // this on them.
    if (!count_text || !icon)
        return;
    if (count == 0)
    {
        count_text->hide();
        icon->hide();
        return;
    }
    count_text->show();
    icon->show();
    count_text->setText(L"x" + std::to_wstring(count));
}

cAim::cAim(Engine::cView* parent)
    : Engine::cBack(parent), m_task_button(new cTips<Engine::cAnimButton>(this)),
      m_tutorial_text(new Engine::cTextLine(this))
{
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    m_task_button->setClickCallback(&cAim::onTaskButtonClick);
}

cAim::~cAim() = default;

void cAim::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "TaskButton", *m_task_button);
    Engine::loadChild(node, "TutorialText", *m_tutorial_text);
    parseVector2(m_money_icon_size, node.getAttribute(L"MonetaSize"));
    parseFloat(m_text_width, node.getAttribute(L"TextWidth"));
    parseVector2(m_product_icon_size, node.getAttribute(L"ProductSize"));

    Engine::iXML* element = nullptr;
    // The template is read before TaskPoses because a pose is added to the position the template
    // gives: an icon at x 10 with a pose of 40 ends at 50.
    if (node.getChild("TaskTemplate", element) && element)
        for (sAimTask& task : m_tasks)
        {
            // A second load reloads the entries it made the first time.
            if (!task.icon)
            {
                task.count_text = new Engine::cTextLine(this);
                task.icon = new Engine::cPicture(this);
                task.sensor = new Engine::cButton(task.icon);
            }
            Engine::loadChild(*element, "CountText", *task.count_text);
            Engine::loadChild(*element, "Icon", *task.icon);
            Engine::loadChild(*element, "Sensor", *task.sensor);
            // Nothing answers a press on an entry: its sensor takes none, so that the press goes on to
            // what lies beneath (the farm, or the package in the player's hand).
            task.sensor->disable();
            task.flying = 0;
        }
    if (node.getChild("TaskPoses", element) && element)
    {
        if (element->getChildCount() < kTaskCount)
            Engine::logErrorLine("The goal panel's layout gives " + std::to_string(element->getChildCount()) +
                                 " of the six TaskPoses: the other entries stand on the template.");
        for (std::size_t i = 0; i < kTaskCount; ++i)
        {
            Engine::iXML* pose = nullptr;
            if (!element->getChildAt(i, pose) || !pose || !m_tasks[i].icon)
                continue;
            Vector2 offset;
            parseVector2(offset, pose->getAttribute(L"pos"));
            m_tasks[i].count_text->setPosition(m_tasks[i].count_text->getPosition() + offset);
            m_tasks[i].icon->setPosition(m_tasks[i].icon->getPosition() + offset);
        }
    }
    // Taken after the poses and before refreshTasks, whose spaceEntries moves icons away from here
    // and needs the unmoved place to start from.
    for (sAimTask& task : m_tasks)
        if (task.icon)
            task.icon_place = task.icon->getPosition();
    if (node.getChild("TimeTexts", element) && element)
        for (std::size_t i = 0; i < m_time_texts.size(); ++i)
        {
            Engine::iXML* entry = nullptr;
            if (element->getChildAt(i, entry) && entry)
                entry->getChildText("s", m_time_texts[i]);
        }
    if (node.getChild("GoldIcon", element) && element)
        m_gold_icon.load(*element);
    refreshTasks();
}

// Nothing here polls the goals: update calls this only when a flight lands, so code that changes a
// goal's count or the level flags has to call it.
void cAim::refreshTasks()
{
    const sGameState& state = *sGameState::instance();
    if (!state.m_level_announced || !state.m_level_accepted)
    {
        for (sAimTask& task : m_tasks)
            task.setCount(0);
        hide();
        return;
    }
    if (!isShown())
        show();
    // A long goal is shortened to the panel (its window shows it whole), so that it does not run over
    // the scenes' panels beside it.
    if (m_text_width > 0.0f)
        Engine::setTextWithin(*m_tutorial_text, state.m_level.short_level_text, m_text_width);
    else
        m_tutorial_text->setText(state.m_level.short_level_text);
    // j walks the goals and slot the entries, so slot never passes j. With counts 0, 5, 0, 2 and
    // no flight, goal 1 goes to entry 0 and goal 3 to entry 1.
    std::size_t slot = 0;
    for (std::size_t j = 0; j < kTaskCount; ++j)
    {
        const sLevelGoal& goal = state.m_level.tasks[j];
        // A flying goal with count 0 still uses up an entry, hidden by setCount(0). With counts 0
        // and 5 and goal 0 flying, the 5 stays in entry 1; after the landing it moves to entry 0.
        if (goal.count == 0 && !m_tasks[j].flying)
            continue;
        sAimTask& entry = m_tasks[slot];
        entry.setCount(goal.count);
        if (entry.icon)
        {
            if (goal.product == sLevelGoal::kMoney)
            {
                entry.icon->assign(m_gold_icon);
                entry.icon->setSize(m_money_icon_size);
            }
            else
            {
                // Without a cGame, or with an invalid goal, the icon keeps the look it had and
                // only its size is set.
                if (const cGame* game = cGame::getInstance(); game && goal.isValid())
                    entry.icon->assign(game->getProductIcon(goal.product));
                entry.icon->setSize(m_product_icon_size);
            }
        }
        ++slot;
    }
    for (; slot < kTaskCount; ++slot)
        m_tasks[slot].setCount(0);
    spaceEntries();
}

// Works from left to right, carrying the right edge of the last shown count in free_from. With
// that edge at 95 and an icon 32 wide whose pose is at x 100, the icon goes to max(100, 95 + 3 +
// 16) = 114.
void cAim::spaceEntries()
{
    constexpr float kGap = 3.0f;
    float free_from = -1.0e9f;
    for (sAimTask& task : m_tasks)
    {
        if (!task.icon || !task.count_text)
            continue;
        const float half = task.icon->getSize().x * 0.5f;
        const bool shown = task.icon->isShown();
        // Computed from icon_place and not from the present position, so repeated calls do not
        // push entries ever further right and a hidden entry returns to its pose.
        const Vector2 place(shown ? std::max(task.icon_place.x, free_from + kGap + half) : task.icon_place.x,
                            task.icon_place.y);
        // The count and the sensor keep their offsets from the icon.
        const Vector2 move = place - task.icon->getPosition();
        task.icon->setPosition(place);
        task.count_text->setPosition(task.count_text->getPosition() + move);
        if (shown)
            free_from = task.count_text->getPosition().x + task.count_text->getTextWidth();
    }
}

// An index out of range is ignored, and a second flight to the same goal replaces the first one's
// remaining time and effect.
void cAim::startTaskFlight(std::size_t j, float duration, Engine::cView* effect)
{
    if (j >= kTaskCount)
        return;
    m_tasks[j].flying = 1;
    m_tasks[j].flight_time_left = duration;
    m_tasks[j].flying_effect = effect;
}

void cAim::update()
{
    Engine::cBack::update();
    const sGameState& state = *sGameState::instance();
    // Flights stand still while no level runs; their flying flags stay set.
    if (state.m_level_announced && state.m_level_accepted)
    {
        const float dt = frameTime();
        bool landed = false;
        for (sAimTask& task : m_tasks)
        {
            if (!task.flying)
                continue;
            task.flight_time_left -= dt;
            if (task.flight_time_left <= 0.0f)
            {
                task.flying = 0;
                task.flying_effect = nullptr;
                landed = true;
            }
        }
        // One refresh serves all flights that land in the same frame, after their flags are
        // cleared, since refreshTasks reads them.
        if (landed)
            refreshTasks();
    }
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->isEnabled() && cTutorialManager::isStepDone(kFirstStep) &&
        tutorial->isStepDue(kTaskButtonStep))
    {
        // It only tells where the goal is: the player closes it with its Continue, or by the button. The
        // goal it speaks of stays in sight.
        forEachChild([&](Engine::cView* part) { tutorial->keepNextBubbleClearOf(part); });
        tutorial->showInfoStep(kTaskButtonStep, m_task_button, Vector2(), false);
    }
}

void cAim::onShow()
{
    Engine::cBack::onShow();
    // Returning before the flag is set lets a later call greet the panel if it is not visible yet
    // at this one.
    if (m_showing_greeted || !isVisible())
        return;
    m_showing_greeted = true;
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->isEnabled() && !cTutorialManager::isStepDone(kTaskButtonStep))
        sparkleOverControl(this, *m_task_button);
}

void cAim::onHide()
{
    Engine::cBack::onHide();
    m_showing_greeted = false;
}

void cAim::onTaskButtonClick(Engine::cButtonPrototype* /*button*/)
{
    if (isGamePaused())
        return;
    // While the status window is visible the click does nothing, not even close the tutorial step.
    cLevelStatus* status = cLevelStatus::getInstance();
    if (status && status->isVisible())
        return;
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->isEnabled())
        tutorial->closeStep(kTaskButtonStep);
    if (sGameState::instance()->m_level.tutorial_type == -1)
    {
        if (status)
            status->fadeIn();
    }
    else if (cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance())
        lesson->fadeIn();
}
