// The event-loop side of TPlayback: taking pictures off the queue when they are due, dropping
// late ones, choosing the subpicture, drawing, and the audio views.
#include "player/Display.h"
#include "player/Playback.h"

#include <algorithm>
#include <optional>

namespace vantrel {

void TPlayback::Refresh(TDisplay& display, bool dequeue)
{
    if (!dequeue) {
        display.Redraw();
        return;
    }
    if (HasVideo()) {
        AVFramePtr picture = MakeFrame();
        double pts = 0;
        double now = 0;  // when a picture chosen now will be on screen
        double target = 0;
        {
            std::lock_guard lock(m_pictureMutex);
            for (;;) {
                if (m_pictureCount == 0)
                    return;
                now = Now() + m_displayLatency;
                TPictureSlot& slot = m_pictures[m_pictureRead];
                if (now < slot.target)
                    return;  // not due yet
                // The target was set when the picture was queued; if the sound has fallen behind
                // since (its thread got no processor for a while), the picture waits for it.
                double master = 0;
                if (!m_paused && MasterClockFor(slot.seekSerial, master) && master + m_displayLatency < slot.pts)
                    return;
                SetVideoClock(slot, now);
                m_currentPos = slot.pos;
                const double nextTarget =
                    m_pictureCount > 1 ? std::max(m_pictures[(m_pictureRead + 1) % kPictureQueueSize].target, slot.target)
                                       : slot.target + m_videoClock - slot.pts;
                if (m_settings.frameDrop && !m_capture && (now > nextTarget || m_skipToNewPicture)) {
                    m_skipRatio *= 1.05;
                    if (m_pictureCount > 1 || now > nextTarget + 0.5 || m_skipToNewPicture) {
                        m_pictureRead = (m_pictureRead + 1) % kPictureQueueSize;
                        --m_pictureCount;
                        m_pictureChanged.notify_all();
                        continue;
                    }
                }
                av_frame_ref(picture.get(), slot.picture.get());
                pts = slot.pts;
                target = slot.target;
                av_frame_unref(m_shown.get());
                av_frame_ref(m_shown.get(), slot.picture.get());
                m_shownPts = pts;
                break;
            }
        }

        std::optional<TSubPicture> subpicture;
        if (HasSubtitles()) {
            std::lock_guard lock(m_subtitleMutex);
            if (m_subFlush) {
                m_subRead = m_subWrite = m_subCount = 0;
                m_subFlush = false;
            } else {
                while (m_subCount > 0) {
                    const TSubPicture& oldest = m_subpictures[m_subRead];
                    const TSubPicture* next = m_subCount > 1 ? &m_subpictures[(m_subRead + 1) % kSubPictureQueueSize] : nullptr;
                    const bool expired = pts > oldest.pts + oldest.endDisplay / 1000.0;
                    const bool superseded = next && pts > next->pts + next->startDisplay / 1000.0;
                    if (!expired && !superseded)
                        break;
                    m_subRead = (m_subRead + 1) % kSubPictureQueueSize;
                    --m_subCount;
                }
            }
            if (m_subCount > 0 && m_subpictures[m_subRead].pts + m_subpictures[m_subRead].startDisplay / 1000.0 <= pts)
                subpicture = m_subpictures[m_subRead];
            m_subtitleChanged.notify_all();
        }

        if (picture->buf[0])
            display.ShowPicture(picture.get(), subpicture ? &*subpicture : nullptr);
        {
            std::lock_guard lock(m_pictureMutex);
            m_pictureRead = (m_pictureRead + 1) % kPictureQueueSize;
            --m_pictureCount;
            m_pictureChanged.notify_all();
            LearnDisplayLatency(now, target);
            // Every picture counts, late ones included: what the viewer sees.
            if (HasAudio() && !m_paused && now >= m_syncMeasureFrom)
                m_syncStats.Add(std::fabs(pts - AudioClock()) * 1000.0);
        }
        m_callbacks.reportPosition(*this);
    } else if (HasAudio()) {
        if (m_showAudio == 1 || m_showAudio == 2) {
            std::vector<int16_t> samples;
            if (m_showAudio == 1) {
                AudioViewSamples(samples, display.WaveformSamples(), true);
                display.ShowWaveform(samples, m_audioChannels);
            } else {
                AudioViewSamples(samples, display.SpectrumSamples(), false);
                display.ShowSpectrum(samples, m_audioChannels);
            }
        }
        m_callbacks.reportPosition(*this);
    }
}

void TPlayback::LearnDisplayLatency(double chosenFor, double target)
{
    // Called with m_pictureMutex held, after drawing a picture chosen to be on screen at
    // `chosenFor`. Only pictures chosen at the first refresh after they became due tell the
    // latency; one that waited for this thread or for the decoder says nothing about it.
    if (chosenFor - target > kDisplayLatencyWindow)
        return;
    const double lateBy = Now() - target;
    m_displayLatency = std::clamp(m_displayLatency + 0.1 * lateBy, 0.0, kMaxDisplayLatency);
}

TSyncSummary TPlayback::AVSync() const
{
    std::lock_guard lock(m_pictureMutex);
    return {m_syncStats.Count(), m_syncStats.Percentile(0.5), m_syncStats.Percentile(0.95), m_syncStats.Max()};
}

bool TPlayback::CopyCurrentPicture(AVFrame* into, double& pts)
{
    std::lock_guard lock(m_pictureMutex);
    const AVFrame* source = nullptr;
    if (m_pictureCount > 0) {
        source = m_pictures[m_pictureRead].picture.get();
        pts = m_pictures[m_pictureRead].pts;
    } else if (m_shown->buf[0]) {
        source = m_shown.get();
        pts = m_shownPts;
    }
    return source && av_frame_ref(into, source) >= 0;
}

}  // namespace vantrel
