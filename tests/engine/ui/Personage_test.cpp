/*
 * A personage runs one task at a time: setTask calls the start callback, updateTask calls the step
 * until it returns true, and then the finish callback runs and the task is dropped. The callbacks
 * get an untyped pointer, which is the PersonageJournal in the first tests and the Walker in the
 * last one. CountedTask counts deletions, so the tests can check who frees a task and when. The
 * last test drives the same mechanism from the frame loop, where the finish of one task sets the
 * next.
 */
#include "engine/ui/cPersonage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/cPicture.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

using Engine::cPersonage;
using Task = Engine::cPersonage::cTask;

// What the callbacks of the tasks did, in order.
struct PersonageJournal
{
    std::vector<std::string> events;
    int steps_left = 0;
    cPersonage* personage = nullptr;
    // Nobody owns this task until noteFinish or replaceSelf passes it to setTask.
    Task* next = nullptr;
};

void noteStart(void* data)
{
    static_cast<PersonageJournal*>(data)->events.push_back("start");
}
bool countDown(void* data)
{
    auto* journal = static_cast<PersonageJournal*>(data);
    journal->events.push_back("step");
    // Decrements before comparing: from 3 the calls answer false, false, true, and from 0 or 1 the
    // first call already ends the task.
    return --journal->steps_left <= 0;
}
void noteFinish(void* data)
{
    auto* journal = static_cast<PersonageJournal*>(data);
    journal->events.push_back("finish");
    // The finish is noted before setTask, which runs the new task's start callback at once, so the
    // journal reads finish, start. The exchange clears next first, so the following finish sets
    // nothing.
    if (journal->next)
        journal->personage->setTask(std::exchange(journal->next, nullptr));
}

// A task that records its own deletion.
class CountedTask : public Task
{
public:
    CountedTask(PersonageJournal& journal, int* deleted, StartCallback start = noteStart)
        : Task(countDown, &journal, start, noteFinish), m_deleted(deleted)
    {
    }
    // The counter belongs to the test and must outlive the task, so it can still be read after the
    // deletion.
    ~CountedTask() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(Personage, RunsOneTaskFromStartThroughItsStepsToItsFinish)
{
    PersonageJournal journal;
    journal.steps_left = 3;
    int deleted = 0;
    cPersonage personage;
    personage.setTask(new CountedTask(journal, &deleted));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start"}));
    // Five updates for three steps: the last two find no task and must add no event.
    for (int i = 0; i < 5; ++i)
        personage.updateTask();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start", "step", "step", "step", "finish"}));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(personage.getTask(), nullptr);
}

TEST(Personage, ANewTaskDropsTheCurrentOneWithoutFinishingIt)
{
    PersonageJournal journal;
    journal.steps_left = 10;
    int deleted = 0;
    cPersonage personage;
    personage.setTask(new CountedTask(journal, &deleted));
    personage.updateTask();
    // This task has no start callback, so an extra event here could only come from the dropped
    // task.
    personage.setTask(new CountedTask(journal, &deleted, nullptr));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start", "step"})) << "no finish, no start";
    personage.setTask(nullptr);
    EXPECT_EQ(deleted, 2);
}

TEST(Personage, ATaskWithoutAStepNeverEndsByUpdates)
{
    PersonageJournal journal;
    int deleted = 0;
    {
        cPersonage personage;
        auto* task = new CountedTask(journal, &deleted);
        // Without a step nothing can answer true, so only a replacement or the end of the
        // personage removes the task.
        task->m_step = nullptr;
        personage.setTask(task);
        for (int i = 0; i < 3; ++i)
            personage.updateTask();
        EXPECT_EQ(personage.getTask(), task);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1) << "the personage's end deletes it";
}

TEST(Personage, AFinishThatSetsTheNextTaskStartsItNormally)
{
    PersonageJournal journal;
    journal.steps_left = 1;
    int deleted = 0;
    cPersonage personage;
    journal.personage = &personage;
    journal.next = new CountedTask(journal, &deleted);
    personage.setTask(new CountedTask(journal, &deleted));
    personage.updateTask();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start", "step", "finish", "start"}));
    EXPECT_EQ(deleted, 1);
    ASSERT_NE(personage.getTask(), nullptr);
    // The first task used up the count. One more step ends the second task, whose finish finds
    // next already null.
    journal.steps_left = 1;
    personage.updateTask();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(personage.getTask(), nullptr);
}

TEST(Personage, AKeptTaskOutlivesItsEnd)
{
    PersonageJournal journal;
    journal.steps_left = 1;
    int deleted = 0;
    // This task lives on the stack, so the personage must not delete it; m_keep tells it so. It is
    // declared before the personage and outlives it.
    CountedTask kept(journal, &deleted);
    kept.m_keep = 1;
    {
        cPersonage personage;
        personage.setTask(&kept);
        personage.updateTask();
        EXPECT_EQ(personage.getTask(), nullptr);
        // Set a second time so that the personage's destructor meets a kept task too.
        personage.setTask(&kept);
    }
    EXPECT_EQ(deleted, 0);
}

// A step that hands over to another task: the replaced task is gone and is not finished.
bool replaceSelf(void* data)
{
    auto* journal = static_cast<PersonageJournal*>(data);
    journal->events.push_back("replace");
    // This ends the task whose step is still running. The data pointer leads to the journal, not
    // to the task, so it stays valid.
    journal->personage->setTask(std::exchange(journal->next, nullptr));
    return true;
}

TEST(Personage, AStepThatSetsAnotherTaskDoesNotFinishEither)
{
    PersonageJournal journal;
    int deleted = 0;
    cPersonage personage;
    journal.personage = &personage;
    auto* replacement = new CountedTask(journal, &deleted, nullptr);
    journal.next = replacement;
    // noteFinish is given here so that a wrongly finished task would show up in the journal.
    personage.setTask(new Task(replaceSelf, &journal, nullptr, noteFinish));
    personage.updateTask();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"replace"}));
    EXPECT_EQ(personage.getTask(), replacement);
}

// A figure on screen that walks to a point, then plays its look once, through its tasks.
class Walker : public Engine::cPicture, public cPersonage
{
public:
    using cPicture::cPicture;
    void update() override
    {
        cPicture::update();
        updateTask();
    }

    float target_x = 0.0f;
    float speed = 10.0f;
    int waves = 0;
    std::vector<std::string> done;
};

bool walkStep(void* data)
{
    auto* walker = static_cast<Walker*>(data);
    const Vector2 at = walker->getPosition();
    const float dx = walker->target_x - at.x;
    // Moves by at most speed and by the exact rest at the end: from 30 to 55 at speed 10 the moves
    // are 10, 10 and 5. With these whole numbers the sum is exact, so the equality below holds.
    const float move = std::abs(dx) <= walker->speed ? dx : (dx > 0 ? walker->speed : -walker->speed);
    walker->moveTo(at.x + move, at.y);
    return walker->getPosition().x == walker->target_x;
}
void startWave(void* data)
{
    static_cast<Walker*>(data)->setAnimPosition(0.0f);
}
bool waveStep(void* data)
{
    auto* walker = static_cast<Walker*>(data);
    walker->setAngle(walker->getAngle() + 90.0f);
    return ++walker->waves == 4;
}
void noteWaved(void* data)
{
    static_cast<Walker*>(data)->done.push_back("waved");
}
void walkThenWave(void* data)
{
    auto* walker = static_cast<Walker*>(data);
    walker->done.push_back("arrived");
    // Runs as the finish of the walk, so the wave is set in the frame of arrival and takes its
    // first step in the next one.
    walker->setTask(new Task(waveStep, walker, startWave, noteWaved, 2));
}

class PersonageOnScreen : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/farmer.png", 8, 8);
    }
};

TEST_F(PersonageOnScreen, WalksToItsTargetFrameByFrameThenTurnsAndStops)
{
    auto* walker = make<Walker>(R"(<Farmer Visible="1" Enable="1" Picture="ui/farmer.png" size="20,20"
                                           position="30,100"/>)");
    walker->target_x = 55.0f;
    walker->setTask(new Task(walkStep, walker, nullptr, walkThenWave, 1));

    std::vector<float> xs;
    for (int i = 0; i < 4; ++i)
    {
        const auto quads = frame();
        ASSERT_EQ(quads.size(), 1u);
        // Corners 0 and 3 are opposite, so their mean is the centre even when the figure is
        // turned. Drawn coordinates lie half a pixel lower, which the 0.5 makes up for.
        xs.push_back((quads[0].corner[0].x + quads[0].corner[3].x) / 2 + 0.5f);
    }
    EXPECT_EQ(xs, (std::vector<float>{40, 50, 55, 55})) << "centre x as drawn, one step a frame";
    EXPECT_EQ(walker->done, (std::vector<std::string>{"arrived"}));
    ASSERT_NE(walker->getTask(), nullptr);
    EXPECT_EQ(walker->getTask()->m_id, 2);

    // The fourth frame above already made the first quarter turn. Three of these six make the
    // rest, and the others find no task.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(walker->done, (std::vector<std::string>{"arrived", "waved"}));
    EXPECT_EQ(walker->waves, 4);
    EXPECT_EQ(walker->getTask(), nullptr);
    const auto last = frame();
    ASSERT_EQ(last.size(), 1u);
    // The figure is 20 wide and centred on 55, so its left edge is at 45; the turns leave a little
    // rounding.
    EXPECT_NEAR(last[0].corner[0].x + 0.5f, 45.0f, 1e-3) << "back upright after four quarter turns, at 55";
}

} // namespace
