// The time of day and the current level's record: conversions, copies of a level with its nested
// events, and what reading a record does with values that name nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "tests/support/SampleGame.h"

namespace
{

// Checks values by sending them out and back: seconds into hours, minutes and seconds, an event
// into a copy or clone, and an event through cSaveWriter's bytes and cSaveReader into a second
// event. The record tests write first and give the reader exactly those bytes, so a read that
// takes too little or too much shows up. No timeline or running game is needed, because each test
// builds its own events.
TEST(TimeOfDay, ConvertsSecondsAndPrintsTwoDigitParts)
{
    sTimeOfDay time;
    time.setSeconds(100.7f);
    EXPECT_EQ(time, (sTimeOfDay{0, 1, 40}));
    EXPECT_EQ(time.toSeconds(), 100.0f);
    // The parts are not carried over: 90 minutes stay 90 and count as 90 * 60 = 5400 seconds.
    EXPECT_EQ((sTimeOfDay{0, 90, 0}).toSeconds(), 5400.0f);
    EXPECT_EQ((sTimeOfDay{0, 5, 7}).toText(false), L"00:05:07");
    EXPECT_EQ((sTimeOfDay{0, 5, 7}).toText(true), L"05:07");
    EXPECT_EQ((sTimeOfDay{123, 0, 0}).toText(false), L"123:00:00");
    EXPECT_TRUE((sTimeOfDay{0, 59, 59}).isEarlier({1, 0, 0}));
    EXPECT_TRUE((sTimeOfDay{1, 0, 1}).isLater({1, 0, 0}));
    EXPECT_FALSE((sTimeOfDay{1, 0, 0}).isEarlier({1, 0, 0}));
    // None of these is a time that can be split into parts. The first one meets 0:1:40 from above,
    // so the zero must be written and not merely left over.
    for (float bad : {-5.0f, NAN, -INFINITY})
    {
        time.setSeconds(bad);
        EXPECT_TRUE(time.isZero()) << bad;
    }
}

TEST(LevelRecord, CopiesCloneTheNestedEvents)
{
    sLevelAvailableEvent level;
    level.level_text = L"Text";
    level.tasks[0] = {5, 3};
    level.nested_events.push_back(test::sampleEvent(1));
    level.next_nested = 1;

    sLevelAvailableEvent copy = level;
    ASSERT_EQ(copy.nested_events.size(), 1u);
    EXPECT_NE(copy.nested_events[0].get(), level.nested_events[0].get());
    // A change through the copy must not reach the original, whose sample value stays -501.
    static_cast<sMoneyChangeEvent&>(*copy.nested_events[0]).value = 1;
    EXPECT_EQ(static_cast<sMoneyChangeEvent&>(*level.nested_events[0]).value, -501);
    EXPECT_EQ(copy.level_text, L"Text");
    EXPECT_EQ(copy.next_nested, 1u);

    std::unique_ptr<sBaseEvent> clone = level.clone();
    EXPECT_EQ(clone->type, sBaseEvent::kLevelAvailable);
    EXPECT_EQ(static_cast<sLevelAvailableEvent&>(*clone).tasks[0], (sLevelGoal{5, 3}));

    copy.clear();
    EXPECT_TRUE(copy.nested_events.empty());
    EXPECT_EQ(copy.tutorial_type, -1);
    EXPECT_EQ(copy.manufacture_level, 1);
}

TEST(LevelRecord, EveryNestedKindReadsBackItsOwnRecord)
{
    for (std::int32_t kind = -1; kind <= 17; ++kind)
    {
        std::unique_ptr<sBaseEvent> event = sBaseEvent::createNested(kind);
        // Kind 10 is a level, which cannot stand inside another level; -1 and 14 to 17 are refused
        // as well.
        const bool nestable = (kind >= 0 && kind <= 9) || (kind >= 11 && kind <= 13);
        EXPECT_EQ(event != nullptr, nestable) << kind;
        if (event)
        {
            EXPECT_EQ(event->type, kind);
        }
    }
    for (std::size_t i = 0; i < 13; ++i)
    {
        const std::unique_ptr<sBaseEvent> event = test::sampleEvent(i);
        cSaveWriter out;
        event->write(out);
        const std::unique_ptr<sBaseEvent> back = sBaseEvent::createNested(event->type);
        cSaveReader in(out.bytes(), "save", out.size());
        back->read(in);
        // Nothing left over means that read takes exactly what write put out, which keeps the next
        // record in a save aligned.
        EXPECT_EQ(in.left(), 0u);
        cSaveWriter again;
        back->write(again);
        EXPECT_EQ(again.bytes(), out.bytes()) << "kind " << event->type;
    }
}

TEST(LevelRecord, PopularityEntriesNamingNoProductAreDropped)
{
    sPopularityChangeEvent event;
    // Only the first entry survives the round trip: 69 and -1 are outside the products, and
    // product 5 goes because its demand is not a number.
    event.entries = {{3, 40, 0.5f}, {69, 1, 1.0f}, {-1, 1, 1.0f}, {5, 1, NAN}};
    cSaveWriter out;
    event.write(out);
    sPopularityChangeEvent back;
    cSaveReader in(out.bytes(), "save", out.size());
    back.read(in);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0], (sPopularityChangeEvent::sEntry{3, 40, 0.5f}));
}

TEST(LevelRecord, ALongTextIsCutToWhatTheReaderTakes)
{
    sLevelAvailableEvent level;
    // Where wchar_t has 16 bits the last character is a surrogate pair in units 65535 and 65536. A
    // cut after 65535 units would leave half of it, so the text must end at 65534.
    level.level_text = std::wstring(65534, L'a') + L"\U0001F955";
    cSaveWriter out;
    level.write(out);
    sLevelAvailableEvent back;
    cSaveReader in(out.bytes(), "save", out.size());
    back.read(in);
    EXPECT_EQ(back.level_text, std::wstring(65534, L'a')) << "the pair is not split";
}

} // namespace
