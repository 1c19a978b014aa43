// Opening and closing many times, and closing while the read thread waits for data, leave no
// thread behind and never hang (run under the ASan build for leaks).
#include "PlayerHarness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

using namespace vantrel;
using namespace vantrel::test;

TEST(PlayerStress, OpenAndClose200Times)
{
    UseHeadlessDrivers();
    RecordingPlayer p;
    const int threads = ThreadCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(p.player.Open(Fixture(i % 2 ? "small.mp4" : "audio_only.m4a"), 0, i % 3 == 0))
            << i << ": " << p.player.LastErrorText();
        if (i % 10 == 0)
            Serve(0.05);
        p.player.Close(i % 4 != 0);  // every fourth without waiting: the next Open waits
    }
    p.player.Close(true);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(std::count(p.states.begin(), p.states.end(), psStop), 200);
    EXPECT_EQ(ThreadCount(), threads);
    RecordProperty("seconds", std::to_string(took));
}

namespace {

// Serves the first part of a file on a loopback port and then keeps the connection open
// without sending more, so the player's read blocks.
class StallingServer {
public:
    explicit StallingServer(std::vector<char> data) : m_data(std::move(data))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 4);
        m_thread = std::thread([this] {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            send(connection, m_data.data(), m_data.size(), MSG_NOSIGNAL);
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(connection);
        });
    }
    ~StallingServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }
    std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(m_port); }

private:
    std::vector<char> m_data;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

TEST(PlayerStress, CloseWhileTheReadWaitsForData)
{
    UseHeadlessDrivers();
    std::ifstream file(Fixture("jump.ts"), std::ios::binary);
    std::vector<char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    data.resize(data.size() / 3);  // about a second and a bit
    StallingServer server(data);
    RecordingPlayer p;
    const int threads = ThreadCount();
    ASSERT_TRUE(p.player.Open(server.Url(), 0)) << p.player.LastErrorText();
    Serve(2.0);  // plays what came, then waits inside the library's read
    const auto start = std::chrono::steady_clock::now();
    p.player.Close(true);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 2.5);
    EXPECT_TRUE(p.Saw(psStop));
    EXPECT_FALSE(p.player.FileOpened());
    EXPECT_EQ(ThreadCount(), threads + 0);
}

TEST(PlayerStress, CloseRightAfterOpenWhileReading)
{
    UseHeadlessDrivers();
    RecordingPlayer p;
    const int threads = ThreadCount();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(p.player.Open(Fixture("avchd.mts"), 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(i * 7 % 50));
        p.player.Close(true);
    }
    EXPECT_EQ(std::count(p.states.begin(), p.states.end(), psStop), 20);
    EXPECT_EQ(ThreadCount(), threads);
}
