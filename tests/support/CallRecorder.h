#pragma once

#include <string>
#include <vector>

namespace test
{

// What a scene double was asked, in order, and optionally in a log shared by several doubles, so that
// a test can check the order of calls across scenes.
class CallRecorder
{
public:
    explicit CallRecorder(std::vector<std::string>* shared_log = nullptr) : m_shared_log(shared_log) {}

    // How many recorded calls begin with the text.
    int count(const std::string& call) const
    {
        int found = 0;
        for (const std::string& line : calls)
            found += line.rfind(call, 0) == 0 ? 1 : 0;
        return found;
    }

    std::vector<std::string> calls;

protected:
    void record(const std::string& call)
    {
        calls.push_back(call);
        if (m_shared_log)
            m_shared_log->push_back(call);
    }

private:
    std::vector<std::string>* m_shared_log = nullptr;
};

} // namespace test
