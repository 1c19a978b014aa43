// The job's side of the video path: decoded pictures deinterlaced and given to the hooks,
// frame-rate synchronisation (duplicated and dropped pictures) into the encoder, previews and
// video statistics. Cropping, scaling and filters are the picture pipeline's.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "base/MainThread.h"
#include "media/FFUtils.h"
#include "engine/TranscodeRun.h"
#include "engine/VideoSync.h"

#include <mutex>

namespace vantrel {
void TCustomFFmpeg::PreprocessPicture(TInputStream& ist, AVFramePtr& picture)
{
    // Counted before any early return, so hooks and previews see how many pictures have come
    // through, including ones later dropped.
    ++m_frameCounter;
    // A failed deinterlace is only logged, and the picture goes on as decoded.
    if (m_opt.doDeinterlace && !ist.deinterlacer.Run(picture))
        Log(llError, "Deinterlacing failed.");
    // Pictures are turned as they are shown, so that hooks, sizes and aspects apply to them upright.
    if (ist.turn.Active() && !ist.turn.Run(picture))
        throw FFmpegException(Format("Cannot turn the pictures of input stream #%d.%d as the file shows them",
                                     ist.fileIndex, ist.index));
    // With no hook of either kind the picture is left shared, which avoids the copy
    // av_frame_make_writable may make.
    if (!OnCustomHook && m_frameHooks.Empty())
        return;
    // Hooks draw into the picture: give them one of their own.
    if (av_frame_make_writable(picture.get()) < 0) {
        // The hooks are skipped for this picture only; the next picture tries again.
        Log(llError, "hook buf malloc error.");
        return;
    }
    // A custom hook takes the place of the frame hooks; both never run on the same picture.
    if (OnCustomHook)
        RunCustomHook(ist, *picture);
    else
        m_frameHooks.Process(picture.get(), ist.pts);
}

void TCustomFFmpeg::RunCustomHook(const TInputStream& ist, AVFrame& picture)
{
    bool stop = false;
    // A failed conversion means the hook cannot be given a bitmap, so it is switched off for good
    // below.
    if (!m_hookConversion.ToRGB(picture)) {
        Log(llError, "Cannot initialize the toRGB conversion context");
        stop = true;
    } else {
        bool update = true;
        try {
            // The hook may set stop to end all hooking, or clear update to leave the picture as it
            // was.
            OnCustomHook(this, m_hookConversion.Bitmap(), stop, update, ist.pts, m_frameCounter);
        } catch (const std::exception& e) {
            Log(llError, std::string("Error occurs OnCustomHook: ") + e.what());
            // A throwing hook keeps its place for later pictures, but this picture is not
            // converted back from its bitmap.
            update = false;
        } catch (...) {
            Log(llError, "Error occurs OnCustomHook: unknown exception");
            update = false;
        }
        if (update && !m_hookConversion.FromRGB(picture)) {
            Log(llError, "Cannot initialize the fromRGB conversion context");
            stop = true;
        }
    }
    // Clearing OnCustomHook makes the next PreprocessPicture take the frame-hook path, which finds
    // the frame hooks released.
    if (stop) {
        // Later pictures pass untouched.
        OnCustomHook = nullptr;
        m_frameHooks.Release();
    }
}

namespace {

std::mutex& PreviewLock()
{
    // A function-local static, so it is built once on first use, even when several threads reach
    // it.
    static std::mutex lock;
    return lock;
}

}  // namespace

void TCustomFFmpeg::SetPreviewFlags(uint8_t flags)
{
    // Declared outside the locked block so that the previewer is destroyed only after the lock is
    // released.
    std::unique_ptr<TPreviewer> closing;
    {
        auto lock = LockServingMainThread(PreviewLock());
        // The window is closed only when its flag goes from set to clear; other flag changes keep
        // it.
        if ((m_previewFlags & kPreviewWindow) && !(flags & kPreviewWindow))
            closing = std::move(m_previewer);
        m_previewFlags = flags;
    }
    // The window closes in the main thread; the lock is not held meanwhile.
    closing.reset();
}

void TCustomFFmpeg::ClosePreviewWindow()
{
    std::unique_ptr<TPreviewer> closing;
    {
        auto lock = LockServingMainThread(PreviewLock());
        // The moved-out previewer is destroyed when the function returns, after the lock scope has
        // ended.
        closing = std::move(m_previewer);
    }
}

uint8_t TCustomFFmpeg::PreviewFlags() const
{
    auto lock = LockServingMainThread(PreviewLock());
    return m_previewFlags;
}

void TCustomFFmpeg::RunPreview(const AVFrame& picture, int64_t pts)
{
    auto lock = LockServingMainThread(PreviewLock());
    if (!m_previewFlags)
        return;
    const int64_t now = Now();
    // At most one preview per interval: a picture exactly m_previewInterval after the last one is
    // also skipped.
    if (now - m_lastPreview <= m_previewInterval)
        return;
    m_lastPreview = now;
    const bool converted = m_previewConversion.ToRGB(picture);
    if (!converted)
        Log(llError, "Cannot initialize the toRGB conversion context");
    // The bitmap callback wins over the window; with the bitmap flag set but no callback, the
    // window branch is tried. A failed conversion clears only the bitmap flag.
    if ((m_previewFlags & kPreviewBitmap) && OnPreviewBitmap) {
        if (converted)
            OnPreviewBitmap(this, m_previewConversion.Bitmap(), pts, m_frameCounter);
        else
            m_previewFlags &= ~kPreviewBitmap;
    } else if (m_previewFlags & kPreviewWindow) {
        // The previewer is made on the first picture the window is to show.
        if (!m_previewer)
            m_previewer = std::make_unique<TPreviewer>();
        // On failure the window flag is cleared and the previewer moved out; the lock is released
        // first, so the previewer is destroyed unlocked when `closing` leaves scope.
        if (!converted || !m_previewer->Show(m_previewConversion.Bitmap(), m_frameCounter, pts)) {
            m_previewFlags &= ~kPreviewWindow;
            std::unique_ptr<TPreviewer> closing = std::move(m_previewer);
            lock.unlock();
        }
    }
}

void TCustomFFmpeg::DoVideoOut(TranscodeRun& run, TOutputStream& ost, TInputStream& ist, AVFrame* picture)
{
    AVCodecContext* encoder = ost.codec;
    const TInputStream& sync = run.ists[ost.syncIndex];
    // sync.pts is taken as microseconds. Example: pts 2,000,000, startTime 0 and a time base of
    // 1/25 give 2 s / 0.04 = 50 ticks.
    const double syncIpts = (sync.pts - m_opt.startTime) / 1000000.0 / av_q2d(encoder->time_base);
    const bool variableRate = (ost.file->Context()->oformat->flags & AVFMT_VARIABLE_FPS) != 0;
    // The output's time counts from its start: it may reach a second past the media read.
    const double limitTicks = std::min(InventionLimit(ist) / av_q2d(encoder->time_base), 1e18);
    const VideoSyncDecision decision = BoundVideoSync(
        DecideVideoSync(m_opt.videoSyncMethod, variableRate, syncIpts, ost.syncOpts), ost.syncOpts,
        std::llrint(limitTicks));
    ost.syncOpts = decision.syncOpts;
    int copies = decision.copies;
    // With method 0 DecideVideoSync always gives one copy, so there is nothing to count. The
    // counts are taken before the maxFrames cap below.
    if (m_opt.videoSyncMethod != 0) {
        if (copies == 0) {
            run.reporter.CountDropped();
            if (m_opt.verbose > 2)
                Log(llVerbose, "*** drop!");
        } else if (copies > 1) {
            run.reporter.CountDuplicated(copies - 1);
            if (m_opt.verbose > 2)
                LogF(llVerbose, "*** %d dup!", copies - 1);
        }
    }
    // Example: maxFrames 100, frameNumber 99 and three copies leave one copy; at frameNumber 100
    // nothing is encoded.
    copies = std::min(copies, m_opt.maxFrames[AVMEDIA_TYPE_VIDEO] - ost.frameNumber);
    if (copies <= 0)
        return;

    // With filters in use the picture has already been through them; otherwise the picture
    // pipeline scales it here.
    AVFrame* final = m_usingFilters ? picture : ost.picture.Scale(picture, ist.fileIndex, ist.index);
    AVFramePtr toEncode = MakeFrame();
    // A stop request is checked between copies, so a long run of duplicates ends early.
    for (int n = 0; n < copies && !m_stopRequested; ++n) {
        // av_frame_ref needs an empty destination, so the previous copy's reference is dropped
        // first.
        av_frame_unref(toEncode.get());
        if (av_frame_ref(toEncode.get(), final) < 0)
            throw FFmpegException("Video encoding failed");
        toEncode->pts = ost.syncOpts;
        toEncode->interlaced_frame = picture->interlaced_frame;
        // Field order is set only for interlaced coding; a topFieldFirst of -1 keeps the picture's
        // own field order.
        if (encoder->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
            toEncode->top_field_first = m_opt.topFieldFirst == -1 ? picture->top_field_first : m_opt.topFieldFirst;
        if (m_opt.sameQuality)
            toEncode->quality = static_cast<int>(ist.quality);
        // Unless meThreshold is set, the picture type is cleared so the encoder chooses it.
        if (!m_opt.meThreshold)
            toEncode->pict_type = AV_PICTURE_TYPE_NONE;
        toEncode->sample_aspect_ratio = encoder->sample_aspect_ratio;
        EncodeFrame(run, ost, toEncode.get());
        RunPreview(*toEncode, av_rescale_q(ost.syncOpts, encoder->time_base, AV_TIME_BASE_Q));
        // Each copy takes the next tick, so duplicates get consecutive timestamps.
        ++ost.syncOpts;
        ++ost.frameNumber;
    }
}

void TCustomFFmpeg::WriteVideoStatistics(TranscodeRun& run, TOutputStream& ost, const AVPacket& packet)
{
    // The statistics file is opened on the first call and kept for later packets.
    if (!m_vstatsFile) {
        std::string problem;
        m_vstatsFile = OpenRunLog(m_opt.vstatsFileName, problem);
        if (!m_vstatsFile)
            throw FFmpegException("fopen fail: " + m_opt.vstatsFileName +
                                  (problem.empty() ? std::string() : ": " + problem));
    }
    std::FILE* file = m_vstatsFile;
    const AVCodecContext* encoder = ost.codec;
    std::fprintf(file, "frame= %5d q= %2.1f ", ost.frameNumber, ost.encoder->Quality() / FF_QP2LAMBDA);
    std::fprintf(file, "f_size= %6d ", packet.size);
    double ti1 = ost.syncOpts * av_q2d(encoder->time_base);
    // The 0.01 s floor keeps the average bitrate finite at the very start.
    if (ti1 < 0.01)
        ti1 = 0.01;
    // Assumes the packet lasts one tick. Example: 5000 bytes at 1/25 give 5000*8*25/1000 = 1000
    // kbit/s.
    const double bitrate = packet.size * 8 / av_q2d(encoder->time_base) / 1000.0;
    const int64_t videoSize = run.reporter.VideoBytes();
    const double averageBitrate = videoSize * 8 / ti1 / 1000.0;
    std::fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ", videoSize / 1024.0,
                 ti1, bitrate, averageBitrate);
    std::fprintf(file, "type= %c\n", av_get_picture_type_char(ost.encoder->PictureType()));
}

}  // namespace vantrel
