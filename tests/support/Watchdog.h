// Watchdog: ends the test process when a scenario does not finish in time, so that a deadlock
// fails its test with the scenario's name instead of hanging the whole run.
#pragma once

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vantrel::test {

// A scenario's name as a test name: its letters and digits only.
inline std::string ScenarioTestName(const char* name)
{
    std::string result;
    for (const char* c = name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            result += *c;
    return result;
}

class Watchdog {
public:
    // A deadlocked thread cannot be freed, so a scenario still running at the deadline ends the
    // process with status 124 after naming itself on stderr.
    Watchdog(std::string scenario, std::chrono::seconds deadline)
        : m_scenario(std::move(scenario)), m_thread([this, deadline] { Watch(deadline); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch(std::chrono::seconds deadline)
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, deadline, [this] { return m_finished; }))
            return;
        std::fprintf(stderr, "\n[ WATCHDOG ] scenario \"%s\" did not finish within %lld s: deadlock or hang\n",
                     m_scenario.c_str(), static_cast<long long>(deadline.count()));
        std::fflush(stderr);
        std::_Exit(124);
    }

    const std::string m_scenario;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;  // protected by m_mutex
    std::thread m_thread;
};

}  // namespace vantrel::test
