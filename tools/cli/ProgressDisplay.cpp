/*
 * Renders job progress to one stream under a single mutex, so worker threads can report
 * concurrently. In live mode each Progress call erases the drawn bars with terminal escapes and
 * redraws one line per running job. It counts the lines drawn so the next erase knows how far up
 * to move. Otherwise a plain line is printed only when a job passes a new tenth. Finished and
 * Message erase the bars, print their line and redraw, so in live mode printed lines land above
 * the bars.
 */
#include "ProgressDisplay.h"

#include <algorithm>

namespace vantrel::cli {
namespace {

constexpr int kBarWidth = 20;
constexpr size_t kNameWidth = 28;

// The start of the name, cut at a character boundary so that UTF-8 names stay readable.
std::string ShortName(const std::string& name)
{
    // Short names are padded with spaces to 28 bytes so the bars line up. Longer ones keep 25
    // bytes plus "...", with the cut moved back past UTF-8 continuation bytes.
    if (name.size() <= kNameWidth)
        return name + std::string(kNameWidth - name.size(), ' ');
    size_t cut = kNameWidth - 3;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut) + "...";
}

std::string Clock(int64_t seconds)
{
    char text[32];
    // 3725 s gives "1:02:05"; below an hour, 125 s gives "02:05".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

TProgressDisplay::TProgressDisplay(bool live, std::FILE* out) : m_live(live), m_out(out) {}

TProgressDisplay::~TProgressDisplay()
{
    std::lock_guard lock(m_lock);
    // Leaves no stale bars on the terminal when the display goes away.
    EraseBars();
}

std::string TProgressDisplay::ProgressText(const TJobProgress& progress, std::chrono::steady_clock::duration elapsed)
{
    const bool known = progress.TotalMicroseconds > 0;
    const double fraction =
        known ? std::clamp(static_cast<double>(progress.CurrentMicroseconds) / progress.TotalMicroseconds, 0.0, 1.0)
              : 0.0;
    // At 50% the bar holds 10 '#' and 10 '-'.
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string text = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %3d%%  %6.1f s", known ? static_cast<int>(fraction * 100) : 0,
                  progress.CurrentMicroseconds / 1e6);
    text += numbers;
    if (progress.FramesPerSecond >= 0)
        text += "  " + std::to_string(progress.FramesPerSecond) + " fps";
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Remaining time scales the elapsed time by the share still to do: 30 s elapsed at 25% gives
    // 30 × 0.75 / 0.25 = 90 s, shown as 01:30. The estimate is left out below 1% and at
    // completion.
    if (known && fraction > 0.01 && fraction < 1.0)
        text += "  ETA " + Clock(static_cast<int64_t>(seconds * (1.0 - fraction) / fraction + 0.5));
    return text;
}

void TProgressDisplay::Progress(int job, const std::string& name, const TJobProgress& progress)
{
    std::lock_guard lock(m_lock);
    const auto now = std::chrono::steady_clock::now();
    // The name and start time are stored only on a job's first report; later calls replace only
    // the progress.
    auto [entry, added] = m_bars.try_emplace(job, TBar{name, progress, now});
    TBar& bar = entry->second;
    bar.Progress = progress;
    if (m_live) {
        EraseBars();
        DrawBars();
        return;
    }
    // One plain line per tenth reached, so a log stays short.
    const int tenth = progress.TotalMicroseconds > 0
                          ? static_cast<int>(std::min<int64_t>(10, progress.CurrentMicroseconds * 10 /
                                                                       progress.TotalMicroseconds))
                          : 0;
    // PrintedTenth starts at -1, so the first report prints even at tenth 0. With an unknown total
    // the tenth stays 0 and only that first line appears. At 45 of 100 s the tenth is 4.
    if (tenth > bar.PrintedTenth) {
        bar.PrintedTenth = tenth;
        std::fprintf(m_out, "%s %s\n", ShortName(name).c_str(), ProgressText(progress, now - bar.Started).c_str());
        std::fflush(m_out);
    }
}

void TProgressDisplay::Finished(int job, const std::string& line, bool error)
{
    std::lock_guard lock(m_lock);
    m_bars.erase(job);
    PrintLine(line, error);
}

void TProgressDisplay::Message(const std::string& line, bool error)
{
    std::lock_guard lock(m_lock);
    PrintLine(line, error);
}

void TProgressDisplay::PrintLine(const std::string& line, bool error)
{
    EraseBars();
    // m_out is flushed before an error line goes to stderr, so lines on the two streams keep their
    // order on a shared terminal.
    std::fflush(m_out);
    std::fprintf(error ? stderr : m_out, "%s\n", line.c_str());
    std::fflush(error ? stderr : m_out);
    DrawBars();
}

void TProgressDisplay::EraseBars()
{
    if (m_live && m_drawnLines > 0)
        std::fprintf(m_out, "\033[%dF\033[J", m_drawnLines);
    m_drawnLines = 0;
}

void TProgressDisplay::DrawBars()
{
    if (m_live) {
        const auto now = std::chrono::steady_clock::now();
        for (const auto& [job, bar] : m_bars) {
            std::fprintf(m_out, "%s %s\n", ShortName(bar.Name).c_str(),
                         ProgressText(bar.Progress, now - bar.Started).c_str());
            ++m_drawnLines;
        }
    }
    std::fflush(m_out);
}

}  // namespace vantrel::cli
