#include "app/MainThreadPump.h"

#include "base/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vantrel {

TMainThreadPump::TMainThreadPump()
{
    SetMainThread();
    // The application object outlives every worker of the windows, so a wake-up that is still
    // on its way when the pump goes never reaches a freed receiver.
    SetMainThreadWakeUp([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    });
}

TMainThreadPump::~TMainThreadPump()
{
    SetMainThreadWakeUp(nullptr);
}

}  // namespace vantrel
