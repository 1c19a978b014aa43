// Test support for the player panel: the panel read back from the X server, pictures decoded by
// the ffmpeg CLI, and the difference between two pictures.
#pragma once

#include "AppTestSupport.h"
#include "support/ThreadCount.h"

#include "player/Sync.h"
#include "ui/VideoPanel.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace vantrel::test {

// The player's sound goes nowhere, its picture to the X server the test runs in.
inline void UsePanelDrivers()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
}

// The video panel now: read back from the X server on xcb (what the screen shows), else as Qt
// paints it (Wayland clients cannot read the screen, the offscreen platform has none).
inline QImage GrabPanel(TForm1& window)
{
    QWidget* panel = window.VideoPanel();
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        const QPoint at = panel->mapTo(panel->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(panel->window()->winId(), at.x(), at.y(), panel->width(), panel->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB888);
    }
    return panel->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

// The first picture of a file as the ffmpeg CLI decodes it, scaled to width x height; null on failure.
inline QImage FirstPictureByCli(const std::string& path, int width, int height)
{
    ScratchDir dir;
    const std::string raw = dir / "first.rgb";
    int status = -1;
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(path) + " -frames:v 1 -vf scale=" +
                   std::to_string(width) + ":" + std::to_string(height) + " -f rawvideo -pix_fmt rgb24 " +
                   ShellQuote(raw),
               &status);
    QFile file(Q(raw));
    if (status != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() != width * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bytes.constData() + y * width * 3, static_cast<size_t>(width) * 3);
    return image;
}

// A picture file decoded by the ffmpeg CLI to 24-bit RGB of its own size; null on failure.
inline QImage DecodeByCli(const std::string& path, int width, int height)
{
    return FirstPictureByCli(path, width, height);
}

// Mean absolute difference per channel of `a` inside `area` against `b` (whose size is the area's).
inline double MeanDifference(const QImage& a, const QRect& area, const QImage& b)
{
    if (a.isNull() || b.isNull() || b.size() != area.size() || !a.rect().contains(area))
        return 1e9;
    const QImage left = a.convertToFormat(QImage::Format_RGB888);
    const QImage right = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < area.height(); ++y) {
        const uchar* p = left.constScanLine(area.y() + y) + area.x() * 3;
        const uchar* q = right.constScanLine(y);
        for (int x = 0; x < area.width() * 3; ++x)
            sum += std::abs(p[x] - q[x]);
    }
    return sum / (static_cast<double>(area.width()) * area.height() * 3);
}

// The mean brightness of an area (0 black .. 255 white).
inline double MeanLevel(const QImage& image, const QRect& area)
{
    if (area.isEmpty())
        return 0;
    QImage black(area.size(), QImage::Format_RGB888);
    black.fill(Qt::black);
    return MeanDifference(image, area, black);
}

// A 24-bit bitmap as an RGB picture (a copy).
inline QImage ToImage(const TBitmap& bitmap)
{
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB888);
}

// Where a picture of the aspect goes in a screen, letterboxed: full height, or full width when
// that is too wide, even sizes, centred.
inline QRect LetterboxedBox(int screenWidth, int screenHeight, double aspect)
{
    int height = screenHeight;
    int width = static_cast<int>(std::lround(height * aspect)) & ~1;
    if (width > screenWidth) {
        width = screenWidth;
        height = static_cast<int>(std::lround(width / aspect)) & ~1;
    }
    return QRect((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
}

}  // namespace vantrel::test
