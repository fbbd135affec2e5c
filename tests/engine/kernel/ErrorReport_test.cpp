/*
 * Checks what a fatal error report does: append to the error log, show a message box, post a quit
 * and, when an engine exists, pump it until the quit. Reports run as scenario functions in a child
 * process, since log numbering, box sink and quit poster are shared by the whole process. The
 * sinks note what they receive in two static vectors, and the scenario compares these and the log
 * file with what it expects, returning the differences as text. The other tests run in the test
 * process and cover errno texts, the data folder and where a message box goes.
 */
#include "engine/kernel/ErrorReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iEngine.h"
#include "platform/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextShape.h"

namespace
{

namespace fs = std::filesystem;

// One call of the box sink, copied so that it can be compared after the report has returned.
struct Box
{
    std::string title;
    std::string text;
};

// The vector lives as long as the process. A scenario finds it empty in its fresh child, while a
// test in the main process must clear it first.
std::vector<Box>& shownBoxes()
{
    static std::vector<Box> boxes;
    return boxes;
}

void recordBox(const std::string& title, const std::string& text)
{
    shownBoxes().push_back({title, text});
}

// Steps of a report in the order they happened.
std::vector<std::string>& reportSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

// Quit poster that only notes the call, so that quits can be counted without a window or message
// loop.
void recordQuit()
{
    reportSteps().push_back("quit");
}

// Dates and times replaced by fixed placeholders, so whole log files compare as plain text.
std::string withoutTimes(const std::string& content)
{
    // Dates go first, then times: 12:34:56 becomes hh:mm:ss. The length of each field stays the
    // same, so a change in the log's layout still shows up.
    return test::replaceShapes(test::replaceShapes(content, "##/##/####", "DD/MM/YYYY"), "##:##:##", "hh:mm:ss");
}

// The line that opens a run's part of the log: 22 characters of date and time, then 56 dashes, 78
// in all before the line break.
const std::string kHeader = "DD/MM/YYYY - hh:mm:ss " + std::string(56, '-') + "\n";

// Reports run in a fresh copy of this test program: there the "error" log is not open yet, and its
// numbering starts at 0. A scenario returns what went wrong, or "" when all went as expected.
void expectScenarioPasses(std::string (*scenario)())
{
    // The threadsafe style starts the test program anew and runs only this test up to the
    // statement. A plain fork would inherit a log that an earlier test had already opened.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The scenario's locals are gone before std::exit, so its temporary folders are cleaned up.
    // The parent wants exit code 0. The empty pattern accepts whatever is on stderr, and
    // googletest prints the child's stderr when the check fails, which is how the returned text
    // reaches the reader.
    EXPECT_EXIT(
        {
            const std::string failure = scenario();
            std::fputs(failure.c_str(), stderr);
            std::exit(failure.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

std::string reportTwiceInOneRun()
{
    test::TempDir folder;
    test::ScopedXdgHome xdg;
    test::ScopedCurrentDir here(folder.path());
    // Text from before this run, to show that a report appends to the log rather than replacing
    // it.
    test::writeFile(folder / "error.log", "earlier run\n");
    platform::setMessageBoxSink(recordBox);
    Engine::setQuitPoster(recordQuit);

    // What the program entry's crash path does: append its message, report the whole text.
    Engine::errorText() = "Unable to open [Data/sys.pak] pack.\n";
    Engine::errorText() += "Restart the game please.";
    Engine::fatalError(Engine::errorText());
    // The second report in the same run must add an entry with the next number but no second
    // header.
    Engine::fatalError(Engine::errorText());

    const std::string words = Engine::errorText();
    // Old content, one header, then entries 00000 and 00001. The line break inside the words is
    // kept as it is, so each entry spans two lines.
    const std::string expected_log = "earlier run\n" + kHeader + "[hh:mm:ss - 00000]\t" + words + "\n" +
                                     "[hh:mm:ss - 00001]\t" + words + "\n";
    const std::string log = withoutTimes(test::readFile(folder / "error.log"));
    std::string failure;
    if (log != expected_log)
        failure += "log:\n" + log + "\nexpected:\n" + expected_log + "\n";
    if (shownBoxes().size() != 2)
        failure += "boxes shown: " + std::to_string(shownBoxes().size()) + "\n";
    for (const Box& box : shownBoxes())
        if (box.title != "Error" || box.text != words)
            failure += "box: " + box.title + " / " + box.text + "\n";
    if (reportSteps() != std::vector<std::string>{"quit", "quit"})
        failure += "quit not posted once per report\n";
    return failure;
}

TEST(ErrorReportDeathTest, SameWordsGoToTheLogAndTheBoxOncePerReport)
{
    expectScenarioPasses(reportTwiceInOneRun);
}

// The passed text and the shared error text differ here, which shows that the log takes the first
// and the box the second.
std::string reportPassedTextToTheLogAndErrorTextToTheBox()
{
    test::TempDir folder;
    test::ScopedXdgHome xdg;
    test::ScopedCurrentDir here(folder.path());
    platform::setMessageBoxSink(recordBox);

    Engine::errorText() = "Settings unreadable.";
    Engine::fatalError("Restart the game please.");

    std::string failure;
    const std::string log = withoutTimes(test::readFile(folder / "error.log"));
    if (log != kHeader + "[hh:mm:ss - 00000]\tRestart the game please.\n")
        failure += "log:\n" + log;
    if (shownBoxes().size() != 1 || shownBoxes()[0].text != "Settings unreadable.")
        failure += "the box does not show the error text\n";
    return failure;
}

TEST(ErrorReportDeathTest, LogHoldsThePassedTextAndTheBoxTheErrorText)
{
    expectScenarioPasses(reportPassedTextToTheLogAndErrorTextToTheBox);
}

std::string reportWithNoWritableLogFolder()
{
    test::TempDir base;
    test::ScopedXdgHome xdg;
    // No data folder can be made below a plain file, and a removed current folder takes no file,
    // whoever runs the test.
    test::writeFile(base / "plain-file", "x");
    // Set after ScopedXdgHome is made, so that this unusable path is the one in force during the
    // report.
    setenv("XDG_DATA_HOME", (base / "plain-file" / "data").c_str(), 1);
    fs::create_directory(base / "current");
    // The folder must be entered before it is removed. The process then stands in a folder that no
    // longer exists, so a fallback to the current folder fails as well.
    test::ScopedCurrentDir here(base / "current");
    fs::remove(base / "current");
    platform::setMessageBoxSink(recordBox);
    Engine::setQuitPoster(recordQuit);

    Engine::errorText() = "Restart the game please.";
    Engine::fatalError(Engine::errorText());

    std::string failure;
    if (shownBoxes().size() != 1 || shownBoxes()[0].title != "Error" ||
        shownBoxes()[0].text != "Restart the game please.")
        failure += "the box was not shown with the error text\n";
    if (reportSteps() != std::vector<std::string>{"quit"})
        failure += "quit not posted\n";
    return failure;
}

TEST(ErrorReportDeathTest, BoxStillShowsWhenNoFolderTakesTheLog)
{
    expectScenarioPasses(reportWithNoWritableLogFolder);
}

// The least engine that can be constructed. Its pumpUntilQuit only notes the step and returns,
// where a real loop would wait for a quit that never comes in this test.
class RecordingEngine : public Engine::iEngine
{
public:
    RecordingEngine() : Engine::iEngine(sEngineStartParams{}) {}
    bool run() override { return true; }
    void pumpUntilQuit() override { reportSteps().push_back("pump"); }
    platform::Window* getWindow() const override { return nullptr; }
    void* getInstanceHandle() const override { return nullptr; }
};

// Notes the step before throwing, so a failing box still counts as having been tried.
void throwingBox(const std::string& title, const std::string& text)
{
    reportSteps().push_back("box");
    throw std::runtime_error("no display");
}

void throwingQuit()
{
    reportSteps().push_back("quit");
    throw std::runtime_error("window gone");
}

std::string reportWhileStepsFail()
{
    test::TempDir folder;
    test::ScopedXdgHome xdg;
    test::ScopedCurrentDir here(folder.path());
    // The engine is handed to nobody, so the report has to find it by itself. It must stay alive
    // until fatalError has returned.
    RecordingEngine engine;
    platform::setMessageBoxSink(throwingBox);
    Engine::setQuitPoster(throwingQuit);

    Engine::errorText() = "Restart the game please.";
    Engine::fatalError(Engine::errorText());

    std::string failure;
    // Both earlier steps throw, yet the next one runs each time and no exception reaches the
    // scenario.
    if (reportSteps() != std::vector<std::string>{"box", "quit", "pump"})
        failure += "steps did not run in order box, quit, pump\n";
    if (withoutTimes(test::readFile(folder / "error.log")) !=
        kHeader + "[hh:mm:ss - 00000]\tRestart the game please.\n")
        failure += "log not written\n";
    return failure;
}

TEST(ErrorReportDeathTest, EveryStepRunsInOrderWhenEarlierOnesFail)
{
    expectScenarioPasses(reportWhileStepsFail);
}

TEST(ErrorReportTest, LastErrorTextDescribesErrno)
{
    struct Case
    {
        int code;
        const char* expected;
    };
    // An errno of 0 must give an empty text, not the "Success" that the C library would offer.
    for (const Case& entry : {Case{ENOENT, "No such file or directory"}, Case{EACCES, "Permission denied"},
                              Case{ENOSPC, "No space left on device"}, Case{0, ""}})
    {
        // Set directly before the call, because a library call in between could change errno.
        errno = entry.code;
        EXPECT_EQ(Engine::lastErrorText(), entry.expected) << "errno " << entry.code;
    }
}

TEST(ErrorReportTest, LastErrorTextAfterAFailedCall)
{
    test::TempDir folder;
    // Cleared first, so that a value left over from earlier code cannot make the test pass.
    errno = 0;
    ASSERT_EQ(open((folder / "missing" / "file").c_str(), O_RDONLY), -1);
    EXPECT_EQ(Engine::lastErrorText(), "No such file or directory");
}

TEST(ErrorReportTest, CommonAppDataFolderIsTheUserDataFolderCreatedWhenMissing)
{
    test::ScopedXdgHome xdg;
    const fs::path folder = xdg.path() /
                            "Donn\xC3\xA9"
                            "es" /
                            "farm";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);

    const std::wstring result = Engine::commonAppDataFolder();

    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(result, utf8ToWide(xdg.path().string()) + L"/Donn\u00e9es/farm");
}

TEST(ErrorReportTest, CommonAppDataFolderThatCannotBeMadeThrowsAndDescribesIt)
{
    test::ScopedXdgHome xdg;
    test::writeFile(xdg.path() / "plain-file", "x");
    setenv("XDG_DATA_HOME", (xdg.path() / "plain-file" / "data").c_str(), 1);
    // The error text is shared by the process, so it is put back at the end for the tests that run
    // later.
    const std::string old_error_text = Engine::errorText();

    EXPECT_THROW(Engine::commonAppDataFolder(), Engine::cString);
    EXPECT_NE(Engine::errorText().find("plain-file/data"), std::string::npos) << Engine::errorText();
    Engine::errorText() = old_error_text;
}

// Sets or removes environment variables for the life of the object, restoring them afterwards.
class ScopedEnvironment
{
public:
    // A null value removes the variable, while "" sets it to an empty string.
    void set(const char* name, const char* value)
    {
        const char* const old = std::getenv(name);
        // The old value is copied before the change, as the pointer from getenv may no longer be
        // valid after setenv.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Undone last to first, so that a name set twice ends with its oldest value: with ":1"
        // before, then ":0" and null set, ":0" comes back first and ":1" last.
        for (auto entry = m_saved.rbegin(); entry != m_saved.rend(); ++entry)
        {
            if (entry->second)
                setenv(entry->first.c_str(), entry->second->c_str(), 1);
            else
                unsetenv(entry->first.c_str());
        }
    }

private:
    // An empty optional means that the variable did not exist, which differs from one that held an
    // empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(ErrorReportBoxTest, WindowOnlyWhenADisplayCanBeUsed)
{
    struct Case
    {
        const char* what;
        const char* box_setting;
        const char* video_driver;
        const char* display;
        const char* wayland_display;
        bool expected;
    };
    // In each row nullptr stands for an unset variable. A display has to be named and not empty,
    // and the "stderr" setting or a dummy or offscreen driver wins over a display that is present.
    const Case cases[] = {
        {"X display", nullptr, nullptr, ":0", nullptr, true},
        {"Wayland display", nullptr, nullptr, nullptr, "wayland-0", true},
        {"named video driver", nullptr, "x11", ":0", nullptr, true},
        {"other box setting", "window", nullptr, ":0", nullptr, true},
        {"no display", nullptr, nullptr, nullptr, nullptr, false},
        {"empty display", nullptr, nullptr, "", nullptr, false},
        {"boxes to stderr", "stderr", nullptr, ":0", nullptr, false},
        {"dummy video driver", nullptr, "dummy", ":0", "wayland-0", false},
        {"offscreen video driver", nullptr, "offscreen", ":0", nullptr, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Made anew for each row, and each row sets all four variables, so neither the machine's
        // own values nor the previous row can influence the result.
        ScopedEnvironment environment;
        environment.set("BRONTEL_MESSAGEBOX", entry.box_setting);
        environment.set("SDL_VIDEODRIVER", entry.video_driver);
        environment.set("DISPLAY", entry.display);
        environment.set("WAYLAND_DISPLAY", entry.wayland_display);
        EXPECT_EQ(platform::messageBoxCanUseDisplay(), entry.expected);
    }
}

TEST(ErrorReportBoxTest, TextGoesToStderrUnlessASinkTakesIt)
{
    ScopedEnvironment environment;
    // Keeps the first call from opening a window on a machine that has a display.
    environment.set("BRONTEL_MESSAGEBOX", "stderr");

    testing::internal::CaptureStderr();
    platform::showMessageBox("Error", "Disk full.\nRestart the game please.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Disk full.\nRestart the game please.\n");

    // Other tests in the same process may have left boxes behind, and the count below must be
    // exactly one.
    shownBoxes().clear();
    platform::setMessageBoxSink(recordBox);
    testing::internal::CaptureStderr();
    platform::showMessageBox("Error", "Disk full.");
    // The sink stays set for the whole process, so it is taken out again before later tests run.
    platform::setMessageBoxSink(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].title, "Error");
    EXPECT_EQ(shownBoxes()[0].text, "Disk full.");
}

} // namespace
