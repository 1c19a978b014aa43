// The Qt event loop as the main thread of the call queue: queued SyncCall requests are run from it.
#pragma once

namespace vantrel {

// While it lives, every call that a worker queues for the main thread wakes the Qt event loop,
// which runs the queue. Create it in the main thread after the QApplication.
class TMainThreadPump {
public:
    TMainThreadPump();
    ~TMainThreadPump();
    TMainThreadPump(const TMainThreadPump&) = delete;
    TMainThreadPump& operator=(const TMainThreadPump&) = delete;
};

}  // namespace vantrel
