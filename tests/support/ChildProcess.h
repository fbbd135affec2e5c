#pragma once

#include <string>
#include <vector>

namespace test
{

// A program started by a test, with its standard input, output and error on pipes.
class ChildProcess
{
public:
    // Starts the program with the arguments; `environment` entries ("NAME=value", or "NAME=" with
    // nothing after it to remove a variable) change the test's own environment for the child.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {}, const std::string& working_dir = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output without its line end; false when the output ended or
    // nothing came within the limit (a safety net, not a measurement: generous, because a child
    // built with sanitizers starts slowly on a busy machine).
    bool readLine(std::string& line, int limit_ms = 120000);
    // Reads lines until one equals `expected`; false when the output ends first.
    bool waitForLine(const std::string& expected, int limit_ms = 120000);
    void closeInput();
    void sendSignal(int signal);
    // Waits until the child has its own handler for the signal (read from /proc); false when the
    // child ended first or the limit passed.
    bool waitUntilCatching(int signal, int limit_ms = 120000);
    // Waits for the end and answers the exit code (128 + signal number after a signal).
    int wait();
    // Everything the child wrote to standard error so far (after wait(): all of it).
    const std::string& errorOutput();

private:
    void drainErrors(int limit_ms);

    int m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    std::string m_buffer;
    std::string m_errors;
    int m_exit_code = -1;
};

} // namespace test
