// Progress delivered in the main thread, with two kinds of main thread: a plain loop that calls
// CheckSynchronize, and a Qt event loop whose wake-up hook drains the call queue. Stopping with
// waiting from that main thread must finish while workers wait for it in SyncCall.
#include "ComponentTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr int kTasks = 2;

void AddSlowTasks(TestVCL& vcl, const ScratchDir& dir, double seconds)
{
    vcl.SetProgressInterval(100);
    for (int i = 0; i < kTasks; ++i)
        vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(seconds));
}

void ExpectProgressOnlyInTheMainThread(Recorder& recorder)
{
    std::map<int, int> perTask;
    for (const auto& p : recorder.ProgressReports()) {
        EXPECT_TRUE(p.mainThread);
        ++perTask[p.info.TaskIndex];
    }
    for (int i = 0; i < kTasks; ++i)
        EXPECT_GE(perTask[i], 2) << i;
}

void ExpectAllStopped(Recorder& recorder)
{
    const auto ends = recorder.TaskEnds();
    ASSERT_EQ(ends.size(), static_cast<size_t>(kTasks));
    for (const auto& [index, end] : ends) {
        EXPECT_FALSE(end.Completed) << index;
        EXPECT_FALSE(end.ErrorFlag) << index << end.ErrorMessage;
    }
}

// Blocks the main thread, without serving, until a worker waits for it inside DoProgress.
void WaitUntilAWorkerWaitsForTheMainThread(TestVCL& vcl)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (vcl.WorkersInProgress() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_GE(vcl.WorkersInProgress(), 1);
    std::this_thread::sleep_for(100ms);  // let the other worker queue up behind it
}

// Receives the events that other threads post to the main thread. Posting an event hands it
// over under Qt's event-queue lock, which ThreadSanitizer can follow into the uninstrumented
// Qt library.
class MainThreadWaker : public QObject {
public:
    static constexpr QEvent::Type kServe = static_cast<QEvent::Type>(QEvent::User + 1);
    static constexpr QEvent::Type kQuit = static_cast<QEvent::Type>(QEvent::User + 2);

    bool event(QEvent* e) override
    {
        if (e->type() == kServe) {
            CheckSynchronize();
            return true;
        }
        if (e->type() == kQuit) {
            QCoreApplication::quit();
            return true;
        }
        return QObject::event(e);
    }
};

// A Qt event loop as the main thread: queued SyncCall requests wake it through a posted event.
class QtMainLoop {
public:
    QtMainLoop() : m_app(m_argc, m_argv)
    {
        SetMainThreadWakeUp([this] { QCoreApplication::postEvent(&m_waker, new QEvent(MainThreadWaker::kServe)); });
    }
    ~QtMainLoop() { SetMainThreadWakeUp(nullptr); }

    // Runs the event loop until Quit; false when the time limit ended it.
    bool Run(std::chrono::milliseconds limit)
    {
        QTimer::singleShot(limit, &m_app, [this] {
            m_timedOut = true;
            m_app.quit();
        });
        m_app.exec();
        return !m_timedOut;
    }
    // From any thread.
    void Quit() { QCoreApplication::postEvent(&m_waker, new QEvent(MainThreadWaker::kQuit)); }
    QCoreApplication& App() { return m_app; }

private:
    int m_argc = 1;
    char m_name[16] = "component_tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app;
    MainThreadWaker m_waker;
    bool m_timedOut = false;
};

}  // namespace

TEST(MainThreadDelivery, PlainLoopServesProgressOfEveryWorker)
{
    ScratchDir dir;
    TestVCL vcl;
    AddSlowTasks(vcl, dir, 0.4);
    Recorder recorder(vcl);
    vcl.StartTask(kTasks);
    ASSERT_TRUE(recorder.WaitFinal());  // serves the queue while it waits
    ExpectProgressOnlyInTheMainThread(recorder);
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_TRUE(end.Completed) << index;
}

TEST(MainThreadDelivery, PlainLoopStopsWithWaitingWhileWorkersWaitInSyncCall)
{
    ScratchDir dir;
    TestVCL vcl;
    AddSlowTasks(vcl, dir, 5);
    Recorder recorder(vcl);
    vcl.StartTask(kTasks);
    ASSERT_TRUE(recorder.WaitProgressFrom({0, 1}));
    WaitUntilAWorkerWaitsForTheMainThread(vcl);
    vcl.Stop(true);
    EXPECT_EQ(vcl.WorkersInProgress(), 0);
    ASSERT_TRUE(recorder.WaitFinal());
    ExpectAllStopped(recorder);
}

TEST(MainThreadDelivery, QtEventLoopServesProgressOfEveryWorker)
{
    QtMainLoop loop;
    ScratchDir dir;
    TestVCL vcl;
    AddSlowTasks(vcl, dir, 0.4);
    Recorder recorder(vcl);
    recorder.onFinal = [&] { loop.Quit(); };
    QTimer::singleShot(0, &loop.App(), [&] { vcl.StartTask(kTasks); });
    ASSERT_TRUE(loop.Run(20s));
    ExpectProgressOnlyInTheMainThread(recorder);
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_TRUE(end.Completed) << index;
}

TEST(MainThreadDelivery, QtEventLoopStopsWithWaitingWhileWorkersWaitInSyncCall)
{
    QtMainLoop loop;
    ScratchDir dir;
    TestVCL vcl;
    AddSlowTasks(vcl, dir, 5);
    Recorder recorder(vcl);
    std::set<int> reporting;
    bool stopReturned = false;
    recorder.onProgress = [&](const TProgressInfo& info) {
        // In the main thread: once both tasks run, stop them from a later turn of the loop.
        if (reporting.insert(info.TaskIndex).second && reporting.size() == kTasks)
            QTimer::singleShot(0, &loop.App(), [&] {
                WaitUntilAWorkerWaitsForTheMainThread(vcl);
                vcl.Stop(true);
                stopReturned = true;
            });
    };
    recorder.onFinal = [&] { loop.Quit(); };
    QTimer::singleShot(0, &loop.App(), [&] { vcl.StartTask(kTasks); });
    ASSERT_TRUE(loop.Run(20s));
    EXPECT_TRUE(stopReturned);
    ExpectAllStopped(recorder);
}
