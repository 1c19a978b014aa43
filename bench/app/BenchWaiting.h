// Waiting inside the benchmark programs: the event loop runs and sleeps between events, so the
// benchmark's own waiting costs next to no CPU and leaves the cores to what it measures.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vantrel {

// Runs the event loop until `condition` holds or `limitMs` has passed (false then). The
// condition is checked after every event and at least every `periodMs`.
inline bool WaitUntil(const std::function<bool()>& condition, qint64 limitMs = 600000, int periodMs = 2)
{
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.start(periodMs);  // wakes the waiting loop so a condition no event announces is seen
    while (!condition()) {
        if (waited.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs `step` once `window` shows (a modal dialog's exec() is running by then).
inline void WhenVisible(QWidget* window, std::function<void()> step)
{
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, window, step = std::move(step)] {
        if (!window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start();
}

}  // namespace vantrel
