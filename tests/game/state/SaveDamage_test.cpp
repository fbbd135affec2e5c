// Damaged saves: values out of range are repaired as the file is read (and logged); a file that is
// cut, holds counts over their caps or beyond its bytes, or does not end in exactly the 768-byte tail
// is refused with a text naming the file, and the game falls back to the backup, else to a new game,
// with the damaged file renamed aside.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/kernel/cString.h"
#include "game/state/SaveGame.h"
#include "game/state/cSaveReader.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "tests/game/state/SaveTestSupport.h"
#include "tests/support/ErrorLogCapture.h"
#include "tests/support/SampleGame.h"
#include "tests/support/FloatValues.h"

using namespace savetest;

namespace
{

using test::kNaN;

// Offsets in the save of a new game (two objects, no customers or tasks, a level without texts or
// nested events), from the file's layout.
constexpr std::size_t kObjectCount = 3855;
// Each offset builds on the one before, so a change of layout moves what comes after it. Here 3859
// is the first byte after the 4-byte object count, the two starting objects take 136 bytes each,
// and 5292 more bytes precede the customer count, which gives 9423.
constexpr std::size_t kCustomerCount = 3859 + 2 * 136 + 5292;
constexpr std::size_t kTaskCount = kCustomerCount + 4;
constexpr std::size_t kTaskInProgress = kTaskCount + 4;
constexpr std::size_t kLevel = kTaskInProgress + 4 + 8;
// These 4 bytes hold the length of the text in 16-bit units; the text itself, when there is one,
// starts right after them.
constexpr std::size_t kLevelText = kLevel + 84;
constexpr std::size_t kNestedCount = kLevelText + 4 + 4 + 4 + 12;
constexpr std::size_t kSections7To9 = kNestedCount + 8;
constexpr std::size_t kExperienceCount = kSections7To9 + 187;
constexpr std::size_t kTail = kExperienceCount + 4 + 69 * 4;
// The tail starts at 9746 + 4 + 276 = 10026, so the whole file takes 10794 bytes.
constexpr std::size_t kNewGameSize = kTail + 768;

// Overwrites four bytes in place, lowest byte first, whatever the host's byte order: 1025 becomes
// 01 04 00 00. The string must already reach at + 4.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Reads the bytes into a fresh record; the failure text, or "" when it loaded.
std::string readInto(sGameState& into, const std::string& bytes)
{
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    cSaveReader in(data, kSave, data.size());
    try
    {
        into.read(in);
        return "";
    }
    catch (const Engine::cString& error)
    {
        // Only Engine::cString is caught, the type thrown for a refused file; an exception of
        // another type escapes and fails the test.
        return error.narrow();
    }
}

// A default-constructed record holds no objects or experience entries, so it takes the full reset,
// names included, to get the starting game that the offsets above describe.
sGameState newGame()
{
    sGameState state;
    state.reset(true);
    return state;
}

// ---- repairs ------------------------------------------------------------------------------------

struct Repair
{
    const char* name;
    std::function<void(sGameState&)> damage;
    std::function<void(const sGameState&)> check;
};

class SaveRepairs : public ::testing::TestWithParam<Repair>
{
};

TEST_P(SaveRepairs, AreMadeWhileReading)
{
    sGameState written;
    test::fillSampleGame(written);
    GetParam().damage(written);
    sGameState loaded = newGame();
    ASSERT_EQ(readInto(loaded, bytesOf(written)), "");
    GetParam().check(loaded);
    // The repaired record writes a save that reads back unchanged.
    sGameState again = newGame();
    // A repair that yields a value the reader would itself change again shows up here as a
    // difference between the two saves. Comparing bytes also covers saved members that the row's
    // own check does not look at.
    ASSERT_EQ(readInto(again, bytesOf(loaded)), "");
    EXPECT_EQ(bytesOf(again), bytesOf(loaded));
}

std::size_t countKind(const sGameState& state, std::int32_t kind)
{
    return static_cast<std::size_t>(std::count_if(state.m_objects.begin(), state.m_objects.end(),
                                                  [kind](const sPlacedObject& o) { return o.kind == kind; }));
}

// The rows lean on the sample game's contents: six placed objects, those at index 2 and 4 having
// the uids 302 and 304, two waiting tasks, and three customers, the third with id 42. A change to
// the sample game may need new numbers here.
const Repair kRepairs[] = {
    {"NotANumberPositionTakesTheNewGameValue",
     [](sGameState& s) { s.m_person_position = Vector2(kNaN, 1.0f); s.m_walk_target = s.m_walk_start = Vector2(256.0f, 256.0f); },
     [](const sGameState& s) { EXPECT_EQ(s.m_person_position, Vector2(256.0f, 256.0f)); }},
    {"InfiniteClocksTakeTheirNewGameValues",
     [](sGameState& s) { s.m_scenario_clock = INFINITY; s.m_customer_interval = kNaN; s.m_job_clock_start = kNaN; },
     [](const sGameState& s)
     {
         EXPECT_EQ(s.m_scenario_clock, 0.0f);
         EXPECT_EQ(s.m_customer_interval, 1000.0f);
         EXPECT_EQ(s.m_job_clock_start, -1.0f);
     }},
    {"ALegWithoutDurationEndsWhereItLeads",
     [](sGameState& s) { s.m_walk_duration = kNaN; },
     [](const sGameState& s) { EXPECT_EQ(s.m_person_position, s.m_walk_target); EXPECT_EQ(s.m_walk_duration, 0.0f); }},
    {"UnknownToolAndWorkerStateBecomeNothingAndIdle",
     [](sGameState& s) { s.m_job_kind = 11; s.m_person_mode = 10; s.m_target_field = 70; },
     [](const sGameState& s)
     {
         // Mode 10 becomes 11, which is idle, and plot 70 becomes -1, as the plots run from 0 to
         // 69.
         EXPECT_EQ(s.m_job_kind, 0);
         EXPECT_EQ(s.m_person_mode, 11);
         EXPECT_EQ(s.m_target_field, -1);
     }},
    {"APlotOfUnknownStateOrCropBecomesDryGrass",
     [](sGameState& s) { s.m_fields[3].crop = 13; s.m_fields[5].state = 4; s.m_fields[6].water = kNaN; },
     [](const sGameState& s)
     {
         // An unknown crop takes the plot's state with it: crop 13 leaves plot 3 dry with crop 0.
         // The unknown state 4 on plot 5 falls back to dry as well.
         EXPECT_EQ(s.m_fields[3].state, sFieldState::kDry);
         EXPECT_EQ(s.m_fields[3].crop, 0);
         EXPECT_EQ(s.m_fields[5].state, sFieldState::kDry);
         EXPECT_EQ(s.m_fields[6].water, 0.0f);
         EXPECT_EQ(s.m_fields[7].crop, 7) << "the other plots stay";
     }},
    {"ObjectsOfUnknownKindOrModelAreDropped",
     [](sGameState& s) { s.m_objects[2].kind = 7; s.m_objects[3].model = 3; s.m_objects[3].kind = sPlacedObject::kSpade; },
     [](const sGameState& s)
     {
         // Six objects less the two damaged ones; object 304, which came after them in the file,
         // is still found.
         EXPECT_EQ(s.m_objects.size(), 4u);
         EXPECT_FALSE(s.hasObject(302));
         EXPECT_FALSE(s.hasObject(303));
         EXPECT_TRUE(s.hasObject(304));
     }},
    {"ASecondObjectWithTheSameUidIsDropped",
     [](sGameState& s) { s.m_objects[3].uid = 302; },
     [](const sGameState& s) { EXPECT_EQ(s.m_objects.size(), 5u); EXPECT_EQ(s.m_objects[2].uid, 302); EXPECT_EQ(s.m_objects[3].uid, 304); }},
    {"ASeedPackageOfNoSeedKindIsDropped",
     [](sGameState& s) { s.m_objects[5].kind = sPlacedObject::kSeedPackage; s.m_objects[5].seed_kind = 13; },
     [](const sGameState& s) { EXPECT_FALSE(s.hasObject(305)); }},
    {"LostStartingToolsAreBack",
     [](sGameState& s) { s.m_objects.erase(s.m_objects.begin(), s.m_objects.begin() + 2); s.m_carried_object = -1; },
     [](const sGameState& s)
     {
         // The sample game has a second spade and scythe besides the two erased here, and 200 and
         // 201 come back all the same. Owning another tool of the kind is therefore not enough to
         // skip this repair.
         EXPECT_EQ(countKind(s, sPlacedObject::kSpade), 2u);
         EXPECT_EQ(countKind(s, sPlacedObject::kScythe), 2u);
         EXPECT_TRUE(s.hasObject(200));
         EXPECT_TRUE(s.hasObject(201));
     }},
    {"CarriedAndNextToolsMustExist",
     [](sGameState& s) { s.m_carried_object = 999; s.m_next_object = 998; s.m_fields[4].hotbed = 997; },
     [](const sGameState& s)
     {
         EXPECT_EQ(s.m_carried_object, -1);
         EXPECT_EQ(s.m_next_object, -1);
         EXPECT_EQ(s.m_fields[4].hotbed, -1);
     }},
    {"TasksAimedAtNothingAreDropped",
     [](sGameState& s) { s.m_tasks[0].target = 70; s.m_current_task.target = -4; },
     [](const sGameState& s)
     {
         // The list closes up after the drop: the task now at index 0 is the one that followed the
         // task aimed at plot 70.
         ASSERT_EQ(s.m_tasks.size(), 1u);
         EXPECT_EQ(s.m_tasks[0].target, sTask::kWarehouse);
         EXPECT_FALSE(s.m_current_task.isActive());
     }},
    {"CustomersOutOfRangeAreDropped",
     [](sGameState& s) { s.m_customers[0].type = 6; s.m_customers[1].product = 69; s.m_customers[2].position.x = kNaN; },
     [](const sGameState& s) { EXPECT_TRUE(s.m_customers.empty()); }},
    {"CustomersOfUnknownLookStateOrDuplicateIdAreDropped",
     [](sGameState& s)
     {
         s.m_customers[0].look = 3;
         s.m_customers[1].state = 9;
         s.m_customers.push_back(s.m_customers[2]);
     },
     [](const sGameState& s)
     {
         // Customer 0 goes for look 3, customer 1 for state 9, and one of the two with id 42 for
         // being a duplicate, which leaves a single customer.
         ASSERT_EQ(s.m_customers.size(), 1u) << "the second customer with id 42 went too";
         EXPECT_EQ(s.m_customers[0].id, 42);
     }},
    {"ACustomersNotANumberTimerBecomesZero",
     [](sGameState& s) { s.m_customers[1].leg_timer = kNaN; },
     [](const sGameState& s) { ASSERT_EQ(s.m_customers.size(), 3u); EXPECT_EQ(s.m_customers[1].leg_timer, 0.0f); }},
    {"CountersGetAKnownOwnerStageAndShelves",
     [](sGameState& s)
     {
         s.m_counters[1].owner = 9;
         s.m_counters[1].stage = 3;
         s.m_counters[1].shelves = 12;
         s.m_counters[0].shelf[0].product = 69;
         s.m_counters[3].index = 0;
     },
     [](const sGameState& s)
     {
         // An unknown owner is replaced by free, while stage and shelves are clamped to their
         // upper limit: stage 3 becomes 2, and 12 shelves become 9.
         EXPECT_EQ(s.m_counters[1].owner, sCounterState::kFree);
         EXPECT_EQ(s.m_counters[1].stage, 2);
         EXPECT_EQ(s.m_counters[1].shelves, 9);
         EXPECT_EQ(s.m_counters[0].shelf[0].product, -1);
         EXPECT_EQ(s.m_counters[0].shelf[0].count, 0);
         // The index is restored from the counter's place in the array, so two counters cannot
         // both claim 0.
         EXPECT_EQ(s.m_counters[3].index, 3);
     }},
    {"ATradersNameFillingItsBytesIsCut",
     [](sGameState& s) { s.m_counters[2].name.fill('x'); },
     [](const sGameState& s) { EXPECT_EQ(std::string(s.m_counters[2].name.data()), std::string(127, 'x')); }},
    {"ProductionPlacesOfUnknownBuildingsAreEmptied",
     [](sGameState& s) { s.m_places[0].type = 18; s.m_places[1].level = 7; },
     [](const sGameState& s)
     {
         // Type 18 is unknown and clears the place, level and load included. A level alone out of
         // range keeps the building: level 7 is cut to 2 and type 5 stays.
         EXPECT_EQ(s.m_places[0].type, -1);
         EXPECT_EQ(s.m_places[0].level, -1);
         EXPECT_EQ(s.m_places[0].loaded, 0);
         EXPECT_EQ(s.m_places[1].type, 5);
         EXPECT_EQ(s.m_places[1].level, 2);
     }},
    {"LevelBonusesGoalsAndNumberOutOfRangeAreCleared",
     [](sGameState& s)
     {
         s.m_level.bonuses[0] = {5, 100};
         s.m_level.tasks[2] = {3, 69};
         s.m_level.level_number = 100;
         s.m_level_goals[1] = {4, -2};
     },
     [](const sGameState& s)
     {
         // A bad bonus is cleared whole and on its own: bonus 0, written as {5, 100}, ends as type
         // 0 with count 0, and its neighbour keeps type 4.
         EXPECT_EQ(s.m_level.bonuses[0].award_type, 0);
         EXPECT_EQ(s.m_level.bonuses[0].count, 0);
         EXPECT_EQ(s.m_level.bonuses[1].award_type, 4);
         EXPECT_EQ(s.m_level.tasks[2], sLevelGoal());
         // Level number 100 falls back to 0 rather than to the nearest valid number.
         EXPECT_EQ(s.m_level.level_number, 0);
         EXPECT_EQ(s.m_level_goals[1], sLevelGoal());
     }},
    {"NegativeMoneyAndExperienceBecomeZero",
     [](sGameState& s) { s.m_money = -5; s.m_farm_experience = -1; s.m_bonus_money = -100; },
     [](const sGameState& s) { EXPECT_EQ(s.m_money, 0); EXPECT_EQ(s.m_farm_experience, 0); }},
    {"AShortExperienceListIsPadded",
     [](sGameState& s) { s.m_product_experience = {5, 6, 7}; },
     [](const sGameState& s)
     {
         ASSERT_EQ(s.m_product_experience.size(), 69u);
         EXPECT_EQ(s.m_product_experience[2], 7);
         EXPECT_EQ(s.m_product_experience[68], 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Save, SaveRepairs, ::testing::ValuesIn(kRepairs),
                         [](const ::testing::TestParamInfo<Repair>& info) { return std::string(info.param.name); });

// ---- refused files ------------------------------------------------------------------------------

struct Refusal
{
    const char* name;
    std::function<void(std::string&)> damage;
    // A piece of the failure text.
    const char* says;
};

class SaveRefusals : public ::testing::TestWithParam<Refusal>
{
};

// Reads the damaged bytes into a filled sample game, not a new one: had the reader stored anything
// from the file before refusing it, the record would no longer write the same bytes as before.
TEST_P(SaveRefusals, NameTheFileAndLeaveTheRecordAlone)
{
    const sGameState fresh = newGame();
    std::string bytes = bytesOf(fresh);
    // Fatal, because the rows would otherwise overwrite bytes at the wrong places and fail for
    // unrelated reasons.
    ASSERT_EQ(bytes.size(), kNewGameSize) << "the offsets of this table";
    GetParam().damage(bytes);

    sGameState loaded;
    test::fillSampleGame(loaded);
    const std::string before = bytesOf(loaded);
    const std::string failure = readInto(loaded, bytes);
    EXPECT_NE(failure.find("The saved game \"" + kSave + "\" is damaged"), std::string::npos) << failure;
    EXPECT_NE(failure.find(GetParam().says), std::string::npos) << failure;
    EXPECT_EQ(bytesOf(loaded), before);
}

// A level whose record is replaced by one with a text of the given length.
void longLevelText(std::string& bytes, std::uint32_t units)
{
    putU32(bytes, kLevelText, units);
    // The text is really inserted, two bytes per unit, so 65536 units add 131072 bytes: the file
    // does hold the text, and only the cap of 65535 can refuse it.
    bytes.insert(kLevelText + 4, std::string(std::size_t(units) * 2, 'a'));
}

// A count can fail in two ways. 1025 objects break the cap of 1024 whatever the file's size, while
// 1000 pass it but would need 136000 bytes in a file of 10794. Likewise 256 tasks are within their
// cap, yet only 1363 bytes follow the task count. The tail must be exact: three bytes too many are
// refused just as one too few is.
const Refusal kRefusals[] = {
    {"ObjectsOverTheirCap", [](std::string& b) { putU32(b, kObjectCount, 1025); }, "above 1024"},
    {"ObjectsBeyondTheBytes", [](std::string& b) { putU32(b, kObjectCount, 1000); }, "does not fit"},
    {"CustomersOverTheirCap", [](std::string& b) { putU32(b, kCustomerCount, 257); }, "above 256"},
    {"TasksOverTheirCap", [](std::string& b) { putU32(b, kTaskCount, 257); }, "above 256"},
    {"TasksBeyondTheBytes", [](std::string& b) { putU32(b, kTaskCount, 256); }, "does not fit"},
    {"ATaskInProgressWordOtherThanZeroOrOne", [](std::string& b) { putU32(b, kTaskInProgress, 2); }, "task in progress"},
    {"ALevelTextOverItsCap", [](std::string& b) { longLevelText(b, 65536); }, "above 65535"},
    {"NestedEventsOverTheirCap", [](std::string& b) { putU32(b, kNestedCount, 1025); }, "above 1024"},
    {"ANestedEventOfAnUnknownKind",
     [](std::string& b)
     {
         // Raises the count to 1 and inserts a 24-byte event behind it, so the reader gets as far
         // as the event's kind and stops at 10 instead of running out of data.
         putU32(b, kNestedCount, 1);
         std::string event(24, '\0');
         putU32(event, 0, 10);
         putU32(event, 4, 10);
         b.insert(kNestedCount + 4, event);
     },
     "unknown kind 10"},
    {"ExperienceOverItsCap", [](std::string& b) { putU32(b, kExperienceCount, 1025); }, "above 1024"},
    {"ATailWithExtraBytes", [](std::string& b) { b += "xyz"; }, "instead of the 768-byte tail"},
    {"ATailShortOfBytes", [](std::string& b) { b.resize(b.size() - 1); }, "767 bytes follow"},
    {"AnEmptyFile", [](std::string& b) { b.clear(); }, "the file ends"},
};

INSTANTIATE_TEST_SUITE_P(Save, SaveRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(SaveCuts, AFileCutAnywhereIsRefused)
{
    sGameState full;
    test::fillSampleGame(full);
    const std::string bytes = bytesOf(full);
    // Every section boundary of a new game's file, and a spread of cuts over a full game's file.
    std::vector<std::size_t> cuts = {0,         1,          110,         719,        kObjectCount, kObjectCount + 4,
                                     kCustomerCount, kTaskCount, kLevel, kNestedCount, kSections7To9, kExperienceCount,
                                     kTail};
    // Steps of 211 drift through a 4-byte word: 3, 214, 425 and 636 leave the remainders 3, 2, 1
    // and 0, so the cuts do not all fall on the same alignment.
    for (std::size_t cut = 3; cut < bytes.size(); cut += 211)
        cuts.push_back(cut);
    cuts.push_back(bytes.size() - 1);
    for (std::size_t cut : cuts)
    {
        ASSERT_LT(cut, bytes.size());
        sGameState loaded = newGame();
        EXPECT_NE(readInto(loaded, bytes.substr(0, cut)), "") << "cut at " << cut;
    }
}

// ---- what the error log says ---------------------------------------------------------------------

// A save loaded by the game: every repair made on the way is logged once the file loads; a refused
// file logs its refusal and the first cause only, never the repairs made before it was refused.
struct LoggedLoad
{
    const char* name;
    // Applied to the sample game before it is written, then to its bytes.
    std::function<void(sGameState&)> change;
    std::function<void(std::string&)> damage;
    // Pieces of the error log's lines about the save; none at all when empty.
    std::vector<std::string> logged;
    bool loads;
    std::function<void(const sGameState&)> check;
};

// Takes the parameter interface alone, since TestWithParam would bring in a second ::testing::Test
// base next to the one SaveFixture has.
class SaveLog : public SaveFixture, public ::testing::WithParamInterface<LoggedLoad>
{
};

// The lines that name the save.
std::vector<std::string> saveLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size())
    {
        // A last line without a newline makes find return npos, which min turns into the log's
        // size; start then passes the end and the loop stops.
        const std::size_t end = std::min(log.find('\n', start), log.size());
        const std::string line = log.substr(start, end - start);
        if (line.find("The saved game") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_P(SaveLog, SaysWhatWasRepairedOnlyForASaveThatLoads)
{
    const LoggedLoad& load = GetParam();
    sGameState written;
    test::fillSampleGame(written);
    if (load.change)
        load.change(written);
    std::string bytes = bytesOf(written);
    if (load.damage)
        load.damage(bytes);
    files.addUser(kSave, bytes);

    // The capture has to exist before loadGame, or the lines written while loading would be
    // missed.
    const test::ErrorLogCapture log;
    loadGame();
    const std::vector<std::string> lines = saveLines(log.text());
    const std::string text = log.text();
    for (const std::string& piece : load.logged)
        EXPECT_NE(text.find(piece), std::string::npos) << "missing \"" << piece << "\" in:\n" << text;
    // A row with no pieces means silence: an unusual but valid value must not be logged as a
    // repair.
    if (load.logged.empty())
    {
        EXPECT_TRUE(lines.empty()) << text;
    }
    EXPECT_EQ(files.hasUser(kCorrupt), !load.loads);
    if (load.loads)
    {
        for (const std::string& line : lines)
            EXPECT_NE(line.find("was repaired: "), std::string::npos) << line;
        load.check(state);
    }
    else
    {
        ASSERT_EQ(lines.size(), 1u) << "the refusal alone:\n" << text;
        EXPECT_NE(lines[0].find("cannot be read"), std::string::npos) << lines[0];
    }
}

// Where the first bytes of `piece` sit in the save.
std::size_t offsetOf(const std::string& bytes, const std::string& piece)
{
    const std::size_t at = bytes.find(piece);
    EXPECT_NE(at, std::string::npos) << "the sample game's save holds no such bytes";
    // The failed expectation does not stop the caller, so it gets 0, an offset it can go on with,
    // instead of npos, which std::string::replace rejects with an exception.
    return at == std::string::npos ? 0 : at;
}

// In the surrogate row the pair lies low byte first, as 3E D8 55 DD. Overwriting 55 DD with an x
// and a zero byte leaves D83E without its partner, hence U+FFFD followed by x. The last row fills
// 10794 bytes, the full length of a new game's save, with FF, so its object count reads as
// 4294967295.
const LoggedLoad kLoggedLoads[] = {
    {"APlotInStateThreeKeepsItsStateAndCrop",
     [](sGameState& s) { s.m_fields[4].state = sFieldState::kBackToLastStage; },
     nullptr,
     {},
     true,
     [](const sGameState& s)
     {
         // State 3 is a known state, so the plot keeps its crop and growth time and nothing is
         // logged.
         EXPECT_EQ(s.m_fields[4].state, sFieldState::kBackToLastStage);
         EXPECT_EQ(s.m_fields[4].crop, 4);
         EXPECT_EQ(s.m_fields[4].growth_time, 12.0f);
     }},
    {"ShelvesAndShelfLevelOutOfRangeAreClampedAndLogged",
     [](sGameState& s) { s.m_counters[1].shelves = 12; s.m_counters[3].shelf_level = -2; },
     nullptr,
     {"was repaired: counter 1 had 12 shelves.", "was repaired: counter 3 had the shelf level -2."},
     true,
     [](const sGameState& s)
     {
         EXPECT_EQ(s.m_counters[1].shelves, 9);
         EXPECT_EQ(s.m_counters[3].shelf_level, 0);
     }},
    {"ATradersNameWithoutItsEndIsCutAndLogged",
     nullptr,
     [](std::string& b) { b.replace(offsetOf(b, "Trader J"), sCounterState::kNameBytes, sCounterState::kNameBytes, 'x'); },
     {"was repaired: counter 2's trader name had no end and was cut to 127 bytes."},
     true,
     [](const sGameState& s) { EXPECT_EQ(std::string(s.m_counters[2].name.data()), std::string(127, 'x')); }},
    {"ALoneSurrogateInALevelTextBecomesTheReplacementCharacterAndIsLogged",
     nullptr,
     // The level text ends in a pair of surrogates (D83E DD55): its second half becomes an "x".
     [](std::string& b) { b.replace(offsetOf(b, "\x3E\xD8\x55\xDD") + 2, 2, "x\0", 2); },
     {"was repaired: the level text held 1 lone surrogate, each now U+FFFD."},
     true,
     [](const sGameState& s) { EXPECT_TRUE(s.m_level.level_text.ends_with(L"\uFFFDx")); }},
    {"AShortProductionExperienceIsPaddedAndLogged",
     [](sGameState& s) { s.m_product_experience = {5, 6, 7}; },
     nullptr,
     {"was repaired: the production experience of 3 entries was padded to 69."},
     true,
     [](const sGameState& s)
     {
         ASSERT_EQ(s.m_product_experience.size(), 69u);
         EXPECT_EQ(s.m_product_experience[2], 7);
     }},
    // Read on, it would be "repaired" hundreds of times before its object count refuses it.
    {"AFileOfNothingButFFIsRefusedWithItsFirstCauseAndNoRepairs",
     nullptr,
     [](std::string& b) { b.assign(10794, '\xFF'); },
     {"cannot be read (The saved game \"profiles/00000001.save\" is damaged: the count of placed objects "
      "4294967295 is above 1024"},
     false,
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Save, SaveLog, ::testing::ValuesIn(kLoggedLoads),
                         [](const ::testing::TestParamInfo<LoggedLoad>& info) { return std::string(info.param.name); });

// ---- falling back -------------------------------------------------------------------------------

class SaveFallback : public SaveFixture
{
protected:
    // The first 5000 of 10794 bytes end within the 5292-byte stretch behind the two objects, so
    // the object count still fits and the file runs out later.
    std::string damaged() const { return bytesOf(newGame()).substr(0, 5000); }
};

TEST_F(SaveFallback, ADamagedSaveIsRenamedAsideAndItsBackupLoaded)
{
    state.m_money = 77;
    // Saving twice matters: the first save becomes the backup when the second is written, so both
    // files hold 77.
    ASSERT_TRUE(saveGame());
    ASSERT_TRUE(saveGame());
    files.addUser(kSave, damaged());
    state.m_money = 0;
    loadGame();
    EXPECT_EQ(state.m_money, 77);
    EXPECT_EQ(files.userContent(kCorrupt), damaged()) << "kept, not deleted";
    EXPECT_FALSE(files.hasUser(kSave));

    // The next save does not take the damaged file as its backup.
    const std::string backup = files.userContent(kBackup);
    // With the damaged file moved away there is no previous save to turn into a backup, so the
    // good backup outlasts this save.
    ASSERT_TRUE(saveGame());
    EXPECT_EQ(files.userContent(kBackup), backup);
}

TEST_F(SaveFallback, TheLogNamesTheFileADamagedSaveWentTo)
{
    // The first damaged save takes ".corrupt"; a later one goes beside it, and the log says where.
    for (const std::string& aside : {kCorrupt, kCorrupt + ".1"})
    {
        // On the second round .corrupt is already taken by the first damaged save and must not be
        // overwritten, so the name gets .1 added.
        files.addUser(kSave, damaged());
        const test::ErrorLogCapture log;
        loadGame();
        EXPECT_EQ(files.userContent(aside), damaged());
        EXPECT_NE(log.text().find("it was renamed to \"" + aside + "\"."), std::string::npos) << log.text();
    }
}

TEST_F(SaveFallback, AMissingSaveWithABackupLoadsTheBackup)
{
    state.m_money = 55;
    ASSERT_TRUE(saveGame());
    ASSERT_TRUE(saveGame());
    ASSERT_TRUE(files.removeUserFile(kSave));
    state.m_money = 0;
    loadGame();
    EXPECT_EQ(state.m_money, 55);
    EXPECT_FALSE(files.hasUser(kCorrupt));
}

TEST_F(SaveFallback, WithoutAReadableBackupANewGameStarts)
{
    files.addUser(kSave, damaged());
    files.addUser(kBackup, "short");
    state.m_money = 5;
    loadGame();
    EXPECT_EQ(state.m_money, 0);
    // The save and its backup are both refused, and the .corrupt name holds the save, not the
    // backup.
    EXPECT_EQ(files.userContent(kCorrupt), damaged());
    EXPECT_EQ(save(), bytesOf(state)) << "the new game is saved at once";
    EXPECT_FALSE(files.hasUser(kBackup)) << "the damaged backup went aside too";
}

TEST_F(SaveFallback, TheTailOfADamagedSaveComesFromItsBackup)
{
    state.m_tutorial_states[4] = 2;
    ASSERT_TRUE(saveGame());
    ASSERT_TRUE(saveGame());
    // 700 bytes are fewer than the 768 of the tail alone, so the tail cannot be read from this
    // file.
    std::string shorter = save().substr(0, 700);
    files.addUser(kSave, shorter);
    state.m_tutorial_states[4] = 0;
    state.readSaveTail();
    EXPECT_EQ(state.m_tutorial_states[4], 2);

    ASSERT_TRUE(files.removeUserFile(kBackup));
    state.m_tutorial_states[4] = 9;
    // Put back so the short save is in place whatever the read before did with it.
    files.addUser(kSave, shorter);
    state.readSaveTail();
    EXPECT_EQ(state.m_tutorial_states[4], 0) << "no readable save: a new game's tail";
}

} // namespace
