#include "base/Event.h"
#include "base/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vantrel;

TEST(MainThread, CallFromWorkerRunsInMainThreadWhileMainWaits)
{
    ASSERT_TRUE(IsMainThread());
    TEvent workerDone;
    std::thread::id ranOn;
    std::thread worker([&] {
        SyncCall([&] { ranOn = std::this_thread::get_id(); });
        workerDone.Set();
    });
    WaitServingMainThread(workerDone);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThread, ExceptionIsRaisedAgainInTheCaller)
{
    TEvent workerDone;
    std::string caught;
    std::thread worker([&] {
        try {
            SyncCall([] { throw std::runtime_error("handler failed"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        workerDone.Set();
    });
    WaitServingMainThread(workerDone);
    worker.join();
    EXPECT_EQ(caught, "handler failed");
}

TEST(MainThread, WakeUpHookIsCalledForEveryQueuedCall)
{
    std::atomic<int> wakeUps = 0;
    SetMainThreadWakeUp([&] { ++wakeUps; });
    TEvent workerDone;
    std::thread worker([&] {
        SyncCall([] {});
        SyncCall([] {});
        workerDone.Set();
    });
    WaitServingMainThread(workerDone);
    worker.join();
    SetMainThreadWakeUp(nullptr);
    EXPECT_EQ(wakeUps, 2);
}

// A posted call does not make its thread wait; the main thread runs posted and waited-for calls
// in the order they were queued, and an exception of a posted call goes nowhere.
TEST(MainThread, PostedCallsRunInQueueOrderWithoutTheCallerWaiting)
{
    std::vector<int> order;
    TEvent posted;
    std::thread worker([&] {
        PostCall([&] { order.push_back(1); });
        PostCall([] { throw std::runtime_error("dropped"); });
        PostCall([&] { order.push_back(2); });
        posted.Set();
        SyncCall([&] { order.push_back(3); });
    });
    // The worker gets past its posts while the main thread serves nothing.
    ASSERT_TRUE(posted.WaitFor(std::chrono::seconds(10)));
    EXPECT_TRUE(order.empty());
    while (order.size() < 3)
        CheckSynchronize(std::chrono::milliseconds(5));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    PostCall([&] { order.push_back(4); });  // in the main thread it runs at once
    EXPECT_EQ(order.back(), 4);
}
