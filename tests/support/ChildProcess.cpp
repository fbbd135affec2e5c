/*
 * Runs a program through fork and execv with its three standard streams on pipes, and lets a test
 * read its lines, signal it and collect its exit code. Output waits in m_buffer until a whole line
 * is there. Error text is gathered into m_errors while lines are read and while the end is
 * awaited, so that a full error pipe does not stall the child. An m_exit_code of 0 or more means
 * the child has been reaped.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace test
{

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& working_dir)
{
    int in[2], out[2], err[2];
    // The program must not inherit these descriptors: holding the write end of its own input, it
    // would never see that input end. The copies dup2 makes do not carry the flag, so 0, 1 and 2
    // survive execv.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0)
    {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (const std::string& entry : environment)
        {
            const size_t equals = entry.find('=');
            const std::string name = entry.substr(0, equals);
            // Only the first "=" splits: "A=b=c" sets A to "b=c", while "A=" and a bare "A" both
            // remove A.
            if (equals == std::string::npos || equals + 1 == entry.size())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), entry.c_str() + equals + 1, 1);
        }
        // _exit leaves the forked copy without running the test program's exit handlers. wait()
        // then reports 126 for the directory, or 127 when execv fails.
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held the write ends, reading would never reach the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    m_stderr = err[0];
    fcntl(m_stderr, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && m_exit_code < 0)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_stdin, m_stdout, m_stderr})
        if (fd >= 0)
            close(fd);
}

bool ChildProcess::readLine(std::string& line, int limit_ms)
{
    for (;;)
    {
        // One read may bring several lines or part of one: "ab\ncd" answers "ab" and keeps "cd"
        // for the next call.
        if (const size_t end = m_buffer.find('\n'); end != std::string::npos)
        {
            line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return true;
        }
        pollfd fds{m_stdout, POLLIN, 0};
        if (poll(&fds, 1, limit_ms) <= 0)
            return false;
        char chunk[512];
        const ssize_t got = read(m_stdout, chunk, sizeof(chunk));
        if (got <= 0)
            return false;
        m_buffer.append(chunk, size_t(got));
        drainErrors(0);
    }
}

bool ChildProcess::waitForLine(const std::string& expected, int limit_ms)
{
    std::string line;
    while (readLine(line, limit_ms))
        if (line == expected)
            return true;
    return false;
}

void ChildProcess::closeInput()
{
    if (m_stdin >= 0)
        close(m_stdin);
    m_stdin = -1;
}

void ChildProcess::sendSignal(int signal) { kill(m_pid, signal); }

bool ChildProcess::waitUntilCatching(int signal, int limit_ms)
{
    const std::string status_path = "/proc/" + std::to_string(m_pid) + "/status";
    for (int waited = 0; waited < limit_ms; waited += 10)
    {
        std::ifstream status(status_path);
        if (!status)
            return false;
        std::string line;
        while (std::getline(status, line))
        {
            if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
                return false; // ended (not yet reaped)
            if (line.rfind("SigCgt:", 0) != 0)
                continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM, 15, is 0x4000.
            if (caught & (1ULL << (signal - 1)))
                return true;
        }
        usleep(10000);
    }
    return false;
}

void ChildProcess::drainErrors(int limit_ms)
{
    for (;;)
    {
        pollfd fds{m_stderr, POLLIN, 0};
        if (poll(&fds, 1, limit_ms) <= 0)
            return;
        char chunk[512];
        const ssize_t got = read(m_stderr, chunk, sizeof(chunk));
        if (got <= 0)
            return;
        m_errors.append(chunk, size_t(got));
    }
}

int ChildProcess::wait()
{
    if (m_exit_code >= 0)
        return m_exit_code;
    int status = 0;
    // Keep the error pipe drained so a chatty child never blocks on it.
    while (waitpid(m_pid, &status, WNOHANG) == 0)
        drainErrors(20);
    drainErrors(0);
    // A child ended by SIGKILL, signal 9, gives 137.
    m_exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exit_code;
}

const std::string& ChildProcess::errorOutput()
{
    drainErrors(0);
    return m_errors;
}

} // namespace test
