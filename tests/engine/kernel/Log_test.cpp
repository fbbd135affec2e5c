/*
 * Checks log files end to end: a log is opened through the log manager, written to, and its file
 * is read back from disk and compared line by line. Expected files hold a header line, then
 * numbered messages, so the helpers split a file into lines and separate a message's number from
 * its text. The fixture's tests run in a fresh current folder, while the fallback and failure
 * tests spoil that folder on purpose to see where the log goes or what is thrown. Because an
 * opened log outlives the test that opened it, the folders must be in place before the log is
 * first requested.
 */
#include "engine/kernel/cLog.h"
#include "engine/kernel/cLogManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextShape.h"

namespace
{

namespace fs = std::filesystem;

// Logs stay open for the whole process and the line counter is shared, so every test opens logs
// under names nobody else uses and compares line numbers relative to each other.
std::wstring uniqueLogName(const std::string& base)
{
    // One counter serves every base, so calling twice with the same base, as the loop over both
    // open modes does, still gives two names. If the first call asks for "header", it gets
    // "logtest-header-0".
    static int next = 0;
    return utf8ToWide("logtest-" + base + "-" + std::to_string(next++));
}

// The name on disk is the UTF-8 form of the wide log name plus the extension, with no folder part.
std::string fileNameOf(const std::wstring& name)
{
    return wideToUtf8(name) + ".log";
}

// A line feed ends a line rather than separating two, so "a\nb\n" gives two entries and no empty
// third one. Empty content gives no entries, and a last line without a line feed is still
// returned. The tests rely on this when they count lines exactly.
std::vector<std::string> splitLines(const std::string& content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size())
    {
        const size_t end = content.find('\n', start);
        if (end == std::string::npos)
        {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The header line: the local date and time, then a rule of 56 dashes.
const std::string kHeaderShape = "##/##/#### - ##:##:## " + std::string(56, '-');
// A message line begins with its time and its number.
const std::string kMessagePrefixShape = "[##:##:## - #####]\t";

// The number stays -1 when a line could not be parsed, which no real message can show because the
// prefix holds digits only.
struct ParsedMessage
{
    int number = -1;
    std::string text;
};

// A bad line is reported as a non-fatal failure and gives the default message, so the caller goes
// on and checks its other lines.
ParsedMessage parseMessage(const std::string& line)
{
    if (!test::startsWithShape(line, kMessagePrefixShape))
    {
        ADD_FAILURE() << "not a message line: [" << line << "]";
        return {};
    }
    // The shape check has to come first because stoi throws on text without digits. In "[12:34:56
    // - 00042]" the five digits start at index 12, after the bracket, eight characters of time and
    // " - ". The text begins after the tab, at index 19.
    return {std::stoi(line.substr(12, 5)), line.substr(kMessagePrefixShape.size())};
}

std::string repeat(const std::string& piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A fresh current folder, and a data folder of its own, for the logs one test opens.
class LogFileTest : public testing::Test
{
protected:
    // Looks in the test's current folder only, so these helpers suit logs that did not fall back
    // to the data folder.
    fs::path fileOf(const std::wstring& name) const { return m_dir / fileNameOf(name); }
    std::string contentOf(const std::wstring& name) const { return test::readFile(fileOf(name)); }
    std::vector<std::string> linesOf(const std::wstring& name) const { return splitLines(contentOf(name)); }

    // The order of these members matters: m_here is built from m_dir's path, so m_dir must come
    // first. Destruction runs in reverse, so m_here goes before the folder it refers to.
    test::TempDir m_dir;
    test::ScopedXdgHome m_xdg;
    test::ScopedCurrentDir m_here{m_dir.path()};
};

TEST_F(LogFileTest, HeaderCarriesTheLocalDateAndTime)
{
    const std::wstring name = uniqueLogName("header");
    // The clock is read on both sides of the opening, so the header's time can be checked against
    // a range instead of one exact second.
    const std::time_t before_time = std::time(nullptr);
    Engine::logManager().getLog(name, true);
    const std::time_t after_time = std::time(nullptr);

    const std::string content = contentOf(name);
    ASSERT_FALSE(content.empty());
    ASSERT_EQ(content.back(), '\n');
    EXPECT_EQ(content.find('\r'), std::string::npos);
    // Drops the final line feed, which the assertion above has proved is there. The shape is then
    // matched against the header alone, so a second line in the file would fail the test.
    const std::string header = content.substr(0, content.size() - 1);
    ASSERT_TRUE(test::hasShape(header, kHeaderShape)) << content;

    std::tm before{}, after{};
    localtime_r(&before_time, &before);
    localtime_r(&after_time, &after);
    // Across midnight the seconds of the day start again from zero and the range check below would
    // make no sense, so the test is skipped.
    if (before.tm_yday != after.tm_yday)
        GTEST_SKIP() << "the date changed while the log was opened";
    // The fields sit at fixed offsets: day at 0, month at 3, year at 6, then the time at 13, 16
    // and 19. A tm counts months from 0 and years from 1900, hence the corrections.
    EXPECT_EQ(std::stoi(header.substr(0, 2)), before.tm_mday);
    EXPECT_EQ(std::stoi(header.substr(3, 2)), before.tm_mon + 1);
    EXPECT_EQ(std::stoi(header.substr(6, 4)), before.tm_year + 1900);
    // Turning the time into seconds since midnight allows one comparison per bound: 01:02:03
    // becomes 3723.
    const int seconds =
        std::stoi(header.substr(13, 2)) * 3600 + std::stoi(header.substr(16, 2)) * 60 + std::stoi(header.substr(19, 2));
    EXPECT_GE(seconds, before.tm_hour * 3600 + before.tm_min * 60 + before.tm_sec);
    EXPECT_LE(seconds, after.tm_hour * 3600 + after.tm_min * 60 + after.tm_sec);
}

TEST_F(LogFileTest, MessagesAreNumberedLinesOfUtf8Text)
{
    struct Case
    {
        const char* what;
        std::function<void(Engine::iLog&)> write;
        std::string expected;
    };
    // In a wide format %ls takes wide text and %s takes narrow text, and both kinds are covered.
    // The empty text checks that a message without content still produces a line and uses up a
    // number.
    const std::vector<Case> cases = {
        {"narrow format", [](Engine::iLog& log) { log.printA("count %d of %s", 3, "seeds"); },
         "count 3 of seeds"},
        {"wide format", [](Engine::iLog& log) { log.print(L"%ls grows %d%%", L"wheat", 50); },
         "wheat grows 50%"},
        {"wide non-ASCII text",
         [](Engine::iLog& log) { log.print(L"%ls", L"Gr\u00fc\u00dfe \u20ac \U0001F33E"); },
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x8C\xBE"},
        {"narrow UTF-8 passes through",
         [](Engine::iLog& log)
         {
             // The literal is split before the "e" because a hex escape takes in every hex digit
             // that follows, and "e" is one.
             log.printA("%s", "Gr\xC3\xBC\xC3\x9F"
                              "e");
         },
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"narrow argument in a wide format", [](Engine::iLog& log) { log.print(L"file %s", "a.xml"); },
         "file a.xml"},
        {"empty text", [](Engine::iLog& log) { log.printA("%s", ""); }, ""},
    };

    const std::wstring name = uniqueLogName("lines");
    Engine::iLog& log = Engine::logManager().getLog(name, true);
    for (const Case& entry : cases)
        entry.write(log);

    const std::string content = contentOf(name);
    EXPECT_EQ(content.find('\r'), std::string::npos) << "lines end with a plain line feed";
    const std::vector<std::string> lines = linesOf(name);
    // The extra line is the header. This must be an assertion that stops the test, since the loop
    // below indexes the lines without checking.
    ASSERT_EQ(lines.size(), cases.size() + 1);
    const int first = parseMessage(lines[1]).number;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        const ParsedMessage message = parseMessage(lines[i + 1]);
        EXPECT_EQ(message.text, cases[i].expected);
        EXPECT_EQ(message.number, first + static_cast<int>(i));
    }
}

TEST_F(LogFileTest, LineNumbersRunOnAcrossLogs)
{
    const std::wstring first_name = uniqueLogName("first");
    const std::wstring second_name = uniqueLogName("second");
    Engine::iLog& first = Engine::logManager().getLog(first_name, true);
    Engine::iLog& second = Engine::logManager().getLog(second_name, true);
    first.printA("one");
    second.printA("two");
    // The third message goes back to the first log, so its number must skip the one used by the
    // second log: n and n + 2 in one file, n + 1 in the other.
    first.printA("three");

    const std::vector<std::string> first_lines = linesOf(first_name);
    const std::vector<std::string> second_lines = linesOf(second_name);
    ASSERT_EQ(first_lines.size(), 3u);
    ASSERT_EQ(second_lines.size(), 2u);
    const int one = parseMessage(first_lines[1]).number;
    EXPECT_EQ(parseMessage(second_lines[1]).number, one + 1);
    EXPECT_EQ(parseMessage(first_lines[2]).number, one + 2);
}

TEST_F(LogFileTest, LaterRequestReturnsTheSameLogAndIgnoresTruncate)
{
    const std::wstring name = uniqueLogName("again");
    Engine::iLog& first = Engine::logManager().getLog(name, false);
    first.printA("kept");
    // Truncation applies only when a name is first opened. This request asks for it, yet "kept"
    // must survive and the header must not be written again.
    Engine::iLog& again = Engine::logManager().getLog(name, true);
    EXPECT_EQ(&again, &first);
    again.printA("added");

    const std::vector<std::string> lines = linesOf(name);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(test::hasShape(lines[0], kHeaderShape));
    EXPECT_EQ(parseMessage(lines[1]).text, "kept");
    EXPECT_EQ(parseMessage(lines[2]).text, "added");
}

TEST_F(LogFileTest, OpenModeDecidesWhetherAnEarlierRunStays)
{
    for (const bool truncate : {false, true})
    {
        SCOPED_TRACE(truncate ? "truncate" : "append");
        const std::wstring name = uniqueLogName("mode");
        // The file has to exist before the log is requested, because the open mode takes effect at
        // that moment.
        test::writeFile(fileOf(name), "earlier run\n");
        Engine::logManager().getLog(name, truncate).printA("this run");

        const std::vector<std::string> lines = linesOf(name);
        // Index of the new header. When appending, the old line stays at index 0, so the file has
        // three lines; when truncating, the header comes first and there are two.
        const size_t header = truncate ? 0 : 1;
        ASSERT_EQ(lines.size(), header + 2);
        if (!truncate)
        {
            EXPECT_EQ(lines[0], "earlier run");
        }
        EXPECT_TRUE(test::hasShape(lines[header], kHeaderShape)) << lines[header];
        EXPECT_EQ(parseMessage(lines[header + 1]).text, "this run");
    }
}

TEST_F(LogFileTest, LongNarrowTextIsCutAtAWholeCharacter)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The narrow limit is 2047 bytes, and a character that would cross it is dropped whole.
    // Two-byte text keeps 1023 characters (2046 bytes), three-byte text 682 (2046) and four-byte
    // text 511 (2044), so up to three bytes go unused.
    const std::vector<Case> cases = {
        {"fits exactly", std::string(2047, 'x'), std::string(2047, 'x')},
        {"one byte too many", std::string(2048, 'x'), std::string(2047, 'x')},
        {"two-byte characters", repeat("\xC3\xA9", 1500), repeat("\xC3\xA9", 1023)},
        {"three-byte characters", repeat("\xE2\x82\xAC", 1000), repeat("\xE2\x82\xAC", 682)},
        {"four-byte characters", repeat("\xF0\x9F\x8C\xBE", 600), repeat("\xF0\x9F\x8C\xBE", 511)},
    };
    const std::wstring name = uniqueLogName("long");
    Engine::iLog& log = Engine::logManager().getLog(name, true);
    for (const Case& entry : cases)
        log.printA("%s", entry.text.c_str());

    const std::vector<std::string> lines = linesOf(name);
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(parseMessage(lines[i + 1]).text, cases[i].expected);
    }
}

TEST_F(LogFileTest, LongWideTextIsWrittenWhole)
{
    const std::wstring name = uniqueLogName("wide-long");
    // These characters take two bytes each in UTF-8, so the message is 20002 bytes with its
    // brackets, far beyond the limit for narrow text. The closing bracket shows that the end was
    // not lost.
    const std::wstring text(10000, L'\u00e9');
    Engine::logManager().getLog(name, true).print(L"<%ls>", text.c_str());

    const std::vector<std::string> lines = linesOf(name);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(parseMessage(lines[1]).text, "<" + repeat("\xC3\xA9", 10000) + ">");
}

// The current folder of an installed game may be read-only, or may have been removed under the
// running program; the log then goes to the user's data folder.
enum class UnusableFolder
{
    ReadOnly,
    Removed,
};

// GoogleTest finds this overload through the enum's namespace and uses it to print the parameter
// as a word.
void PrintTo(UnusableFolder folder, std::ostream* out)
{
    *out << (folder == UnusableFolder::ReadOnly ? "read-only" : "removed");
}

// Holds no folders of its own, since the test body must set them up differently for each
// parameter.
class LogFallbackTest : public testing::TestWithParam<UnusableFolder>
{
};

TEST_P(LogFallbackTest, LogGoesToTheDataFolderWhenTheCurrentFolderCannotTakeIt)
{
    // Root may write into a folder whatever its mode bits say, so the read-only case would not
    // trigger the fallback.
    if (GetParam() == UnusableFolder::ReadOnly && geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser; the removed-folder case covers the fallback";

    test::TempDir base;
    test::ScopedXdgHome xdg;
    const fs::path current = base / "current";
    fs::create_directory(current);
    // The folder is entered while it is still usable and spoiled afterwards, because a removed
    // folder could no longer be entered. Linux lets a process stay in a folder that has been
    // deleted.
    test::ScopedCurrentDir here(current);
    if (GetParam() == UnusableFolder::ReadOnly)
    {
        // Mode 0500 leaves the owner able to enter and list the folder but not to create a file in
        // it.
        ASSERT_EQ(chmod(current.c_str(), 0500), 0);
    }
    else
        fs::remove(current);

    const std::wstring name = uniqueLogName("fallback");
    Engine::logManager().getLog(name, true).printA("moved");

    EXPECT_FALSE(fs::exists(current / fileNameOf(name)));
    const std::vector<std::string> lines = splitLines(test::readFile(xdg.path() / fileNameOf(name)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(test::hasShape(lines[0], kHeaderShape));
    EXPECT_EQ(parseMessage(lines[1]).text, "moved");
}

// The last argument supplies the ending of each test's name, which must be unique and made of
// letters, digits or underscores. That is why it does not reuse the "read-only" wording of
// PrintTo.
INSTANTIATE_TEST_SUITE_P(Folders, LogFallbackTest,
                         testing::Values(UnusableFolder::ReadOnly, UnusableFolder::Removed),
                         [](const testing::TestParamInfo<UnusableFolder>& info)
                         { return info.param == UnusableFolder::ReadOnly ? "ReadOnly" : "Removed"; });

// Sets the process-wide error text for the life of the object, restoring the old text.
class ScopedErrorText
{
public:
    explicit ScopedErrorText(const std::string& text) : m_old(Engine::errorText())
    {
        // errorText() gives access to the shared string itself, so this assignment is seen by the
        // log code until the destructor puts the old text back.
        Engine::errorText() = text;
    }
    ~ScopedErrorText() { Engine::errorText() = m_old; }

private:
    std::string m_old;
};

TEST(LogOpenFailureTest, ThrowsTheErrorTextAndTheFileAndLeavesNoEntry)
{
    const std::wstring name = uniqueLogName("broken");
    {
        test::TempDir base;
        test::ScopedXdgHome xdg;
        // A data folder below a plain file can never be created, whoever runs the test.
        test::writeFile(base / "plain-file", "x");
        // Points the data folder at the impossible path. With the current folder removed below as
        // well, neither place can take the log.
        setenv("XDG_DATA_HOME", (base / "plain-file" / "data").c_str(), 1);
        const fs::path current = base / "current";
        fs::create_directory(current);
        test::ScopedCurrentDir here(current);
        fs::remove(current);
        // The text ends in a space because the exception message continues straight after it.
        ScopedErrorText error_text("Pack damaged. ");

        try
        {
            Engine::logManager().getLog(name, true);
            // Reached only when getLog returns normally, which would mean the log was opened
            // somewhere after all.
            ADD_FAILURE() << "no exception";
        }
        catch (const Engine::cString& error)
        {
            // The message names the path in the current folder, not the data folder that was tried
            // as the fallback, and ends with a line feed.
            EXPECT_EQ(error.wide(), L"Pack damaged. Unable to open [./" + name + L".log] log file.\n");
        }
    }

    // Once a folder can take the file, the same name opens: the failure was not remembered.
    test::TempDir usable;
    test::ScopedXdgHome xdg;
    test::ScopedCurrentDir here(usable.path());
    Engine::logManager().getLog(name, true).printA("second try");
    const std::vector<std::string> lines = splitLines(test::readFile(usable / fileNameOf(name)));
    // A header and one message: the failed attempt left nothing behind that is written out later.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(parseMessage(lines[1]).text, "second try");
}

TEST(LogManagerTest, ProcessManagerIsTheSingletonInstance)
{
    // Read before this test calls logManager(): run on its own, this shows the manager was built
    // before main.
    Engine::iLogManager* const instance = Engine::cSingleton<Engine::iLogManager>::getInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance, &Engine::logManager());
}

TEST(LogManagerTest, RunThatRequestsNoLogLeavesNoLogFile)
{
    // A whole run of this program, static start-up and shutdown included, in an empty folder.
    test::TempDir folder;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child leaves only through exec or _exit. A plain return or exit would run this test's
    // clean-up and the rest of the test program a second time.
    if (child == 0)
    {
        if (chdir(folder.path().c_str()) != 0)
            _exit(126);
        const int null_output = open("/dev/null", O_WRONLY);
        if (null_output >= 0)
            dup2(null_output, STDOUT_FILENO);
        // Starts this same executable again. Listing the tests goes through start-up and shutdown
        // without running any, so the new process does not reach this fork again.
        execl("/proc/self/exe", "farm_tests", "--gtest_list_tests", static_cast<char*>(nullptr));
        // Reached only if exec failed. The nonzero code then fails the status check in the parent,
        // as 126 does for a failed chdir.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit; a child killed by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().extension(), ".log") << entry.path();
}

} // namespace
