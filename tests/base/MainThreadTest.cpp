#include "base/Event.h"
#include "base/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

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
