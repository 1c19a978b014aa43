// The read thread of TPlayback: opening the input and its streams, reading packets into the
// queues, seeking, end of file; also pause, the stream close and the clocks.
#include "player/Playback.h"

#include "media/FFUtils.h"
#include "media/FFmpegLoader.h"
#include "media/FFmpegLogger.h"
#include "media/UnicodeProtocol.h"
#include "base/CBoundary.h"
#include "base/Format.h"
#include "base/MainThread.h"

extern "C" {
#include <libavutil/time.h>
}

#include <chrono>
#include <cstring>
#include <climits>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

void Log(const void* sender, TLogLevel level, const std::string& text)
{
    FFLogger().LogMessage(sender, level, text);
}

// Every player input is opened here: names the libraries cannot take go through our file protocol.
int OpenPlayerInput(AVFormatContext** context, const std::string& fileName, AVDictionary** options)
{
    return OpenInputURL(context, FileNameToURL(fileName), nullptr, options);
}

bool IsCaptureFormat(const char* name)
{
    // Each entry is compared to the whole format name, so "video4linux2,v4l2" matches only a name
    // spelled exactly that way.
    for (const char* capture : {"vfwcap", "vfwcapture", "video4linux2,v4l2", "x11grab"})
        if (std::string(name) == capture)
            return true;
    return false;
}

}  // namespace

void TPlayerInputDeleter::operator()(AVFormatContext* context) const { CloseInputURL(&context); }

TPlayback::TPlayback(TPlaybackSettings settings, TPlaybackCallbacks callbacks, const TLiveSettings& live)
    : m_settings(std::move(settings)), m_callbacks(std::move(callbacks)), m_live(live)
{
    m_paused = m_settings.openPaused;
    m_openPausedCounter = m_settings.openPaused ? 1 : 0;
    m_frameTimer = Now();
    // The pause timestamp starts at construction, so resuming an input opened paused moves the
    // frame timer by the whole time since then.
    m_pausedAt = m_frameTimer;
}

TPlayback::~TPlayback() { Close(); }

double TPlayback::Now() const { return av_gettime_relative() / 1000000.0; }

void TPlayback::Start() { m_readThread = std::thread(&TPlayback::ReadThread, this); }

void TPlayback::StartRefresh()
{
    m_refreshThread = std::thread([this] {
        while (!m_abort) {
            // The exchange posts at most one refresh while the flag stays set; another is posted
            // only after something clears m_refreshPending.
            if (!m_refreshPending.exchange(true))
                m_callbacks.postRefresh();
            // Idle returns early on abort, so the loop ends promptly when Close runs.
            Idle(m_showAudio ? 20ms : 5ms);
        }
        SDL_TLSCleanup();
    });
}

int TPlayback::InterruptCallback(void* opaque) noexcept
{
    // The libraries poll this during blocking opens and reads; a nonzero result makes them give
    // up, which is how Close breaks a read that is waiting for input.
    return static_cast<TPlayback*>(opaque)->m_abort ? 1 : 0;
}

void TPlayback::ReadThread()
{
    // m_openStatus goes 0 → 1 on success, or 0 → -1 on failure and then -2 once this thread has
    // finished tearing down.
    const bool opened = OpenInput() == 0;
    if (opened) {
        m_openStatus = 1;
        ReadLoop();
        // An input that failed for good waits here until the player closes it.
        while (!m_abort)
            Idle(100ms);
    } else if (m_openStatus == 0) {
        m_openStatus = -1;
    }
    // Closing each opened component joins its decoder thread, so no decoder still runs when the
    // format context is freed below.
    for (int stream : {m_audioStream.load(), m_videoStream.load(), m_subtitleStream.load()})
        if (stream >= 0)
            CloseComponent(stream);
    if (m_callbacks.inputClosing)
        m_callbacks.inputClosing();
    // Freed only after the components, because CloseComponent reads m_format->streams.
    m_format.reset();
    SDL_TLSCleanup();  // SDL's per-thread data of the audio open
    if (m_openStatus == -1)
        m_openStatus = -2;
    // Close waits on this before joining the thread.
    m_readThreadEnded.Set();
}

int TPlayback::OpenInput()
{
    const std::string& name = m_settings.fileName;
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        m_callbacks.setLastError("av_mallocz() failed.");
        return -1;
    }
    // The interrupt callback is installed before the open, so even opening the input can be
    // aborted by Close.
    context->interrupt_callback.callback = &TPlayback::InterruptCallback;
    context->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "framerate", "25", 0);
    if (m_settings.frameWidth > 0 && m_settings.frameHeight > 0)
        av_dict_set(&options, "video_size",
                    Format("%dx%d", m_settings.frameWidth, m_settings.frameHeight).c_str(), 0);
    const int error = OpenPlayerInput(&context, name, &options);
    av_dict_free(&options);
    if (error < 0) {  // the library has freed the context
        m_callbacks.setLastError(ErrorCodeText(error));
        return -1;
    }
    // From here the context is owned by m_format, so every later failure frees it through
    // TPlayerInputDeleter.
    m_format.reset(context);

    if (avformat_find_stream_info(context, nullptr) < 0) {
        m_callbacks.setLastError(Format("%s: could not find codec parameters", name.c_str()));
        return -1;
    }
    // Probing may have read to the end of the byte stream; clearing the flag keeps ReadLoop's
    // avio_feof check from taking that as the real end.
    if (context->pb)
        context->pb->eof_reached = 0;
    m_seekByBytes = (context->iformat->flags & AVFMT_TS_DISCONT) != 0;
    m_pictureSequence = std::string(context->iformat->name) == "image2";
    m_capture = IsCaptureFormat(context->iformat->name);
    m_startTimeKnown = context->start_time != AV_NOPTS_VALUE;
    // Times here are in microseconds: with start_time 1,400,000 and startPosition 5,000,000 the
    // seek target is 6,400,000, logged as 6.400.
    m_startTime = m_startTimeKnown ? context->start_time : 0;
    m_duration = context->duration != AV_NOPTS_VALUE ? context->duration : -1;

    if (m_settings.startPosition != AV_NOPTS_VALUE) {
        const int64_t target = m_settings.startPosition + m_startTime;
        if (avformat_seek_file(context, -1, INT64_MIN, target, INT64_MAX, 0) < 0)
            FFLogger().LogFormat(m_settings.logSender, llWarning, "%s: could not seek to position %0.3f",
                                 name.c_str(), target / 1000000.0);
    }

    // Every stream starts discarded; OpenComponent restores the default only for streams it opens,
    // so the demuxer drops packets of all others.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = AVDISCARD_ALL;
    // The library's choice ranks the candidates by what probing saw of them.
    auto best = [&](AVMediaType type, int related) {
        const int index = av_find_best_stream(context, type, -1, related, nullptr, 0);
        return index >= 0 ? index : -1;
    };
    const int video = m_settings.disableVideo ? -1 : best(AVMEDIA_TYPE_VIDEO, -1);
    const int audio = m_settings.disableAudio ? -1 : best(AVMEDIA_TYPE_AUDIO, video);
    // Disabling video also disables subtitles; a subtitle stream is chosen relative to the audio
    // stream when there is one, otherwise relative to the video stream.
    const int subtitle = m_settings.disableVideo ? -1 : best(AVMEDIA_TYPE_SUBTITLE, audio >= 0 ? audio : video);

    if (audio >= 0)
        OpenComponent(audio);
    if (video >= 0)
        OpenComponent(video);
    if (subtitle >= 0)
        OpenComponent(subtitle);
    // Without a video stream, and with display allowed, the audio display is shown instead, which
    // also slows the refresh thread to 20 ms.
    if (m_videoStream < 0 && !m_settings.disableDisplay)
        m_showAudio = 1;
    // A subtitle stream alone is not enough to play.
    if (m_audioStream < 0 && m_videoStream < 0) {
        m_callbacks.setLastError(Format("%s: could not open codecs, no stream to play.", name.c_str()));
        return -1;
    }
    return 0;
}

bool TPlayback::QueuesFull() const
{
    // The queues are full once their combined size passes the limit, or once every open stream has
    // enough queued: audio by size, video and subtitles by packet count.
    if (m_audioQueue.Size() + m_videoQueue.Size() + m_subtitleQueue.Size() > kMaxQueueSize)
        return true;
    return (m_audioStream < 0 || m_audioQueue.Size() > kMinAudioQueueSize) &&
           (m_videoStream < 0 || m_videoQueue.Count() > kMinFrames) &&
           (m_subtitleStream < 0 || m_subtitleQueue.Count() > kMinFrames);
}

void TPlayback::ReadLoop()
{
    AVFormatContext* context = m_format.get();
    const std::string& name = m_settings.fileName;
    while (!m_abort) {
        // m_lastPaused makes av_read_pause or av_read_play run once per change; the pause result
        // is kept for TogglePause.
        if (m_paused != m_lastPaused) {
            m_lastPaused = m_paused;
            if (m_lastPaused)
                m_readPauseResult = av_read_pause(context);
            else
                av_read_play(context);
        }
        if (m_seekRequest) {
            PerformSeek();
            // Restarting the loop after a seek rechecks abort and pause before anything is read at
            // the new position.
            continue;
        }
        if (QueuesFull()) {
            Idle(10ms);
            continue;
        }
        // Only a read that failed at the end counts: after a seek the byte stream may still
        // carry its end mark until the next read.
        if (m_eof) {
            // The video thread answers a waiting seek once the drained decoder has no more
            // pictures; answering here could come before pictures still being decoded.
            if (m_videoStream >= 0)
                m_videoQueue.PutEmpty(m_videoStream);
            Idle(10ms);
            // m_drained is raised only once end of file was reached and every queue has been
            // consumed.
            if (m_audioQueue.Count() == 0 && m_videoQueue.Count() == 0 && m_subtitleQueue.Count() == 0)
                m_drained = true;
            continue;
        }
        AVPacketPtr packet = MakePacket();
        m_reading = true;
        const int result = av_read_frame(context, packet.get());
        m_reading = false;
        // An abort makes the interrupted read fail; leaving here keeps that failure from being
        // logged or treated as end of file.
        if (m_abort)
            break;
        if (result == AVERROR(EAGAIN)) {
            Idle(10ms);
            continue;
        }
        if (result < 0) {
            // A read error other than end of file sets m_frameShown, so a pause that waits for a
            // shown picture does not wait out its 250 ms.
            if (m_videoStream >= 0 && result != AVERROR_EOF)
                m_frameShown.Set();
            // The end or error is logged once per position, since PerformSeek clears m_eofLogged;
            // picture sequences are never logged.
            if (!m_pictureSequence && !m_eofLogged) {
                m_eofLogged = true;
                if (result == AVERROR_EOF)
                    FFLogger().LogFormat(m_settings.logSender, llInfo, "reach end of file: %s", name.c_str());
                else
                    FFLogger().LogFormat(m_settings.logSender, llError, "error #%d while reading file: %s",
                                         result, name.c_str());
            }
            // The end of the byte stream also counts as end of file when the read reported a
            // different error.
            if (result == AVERROR_EOF || (context->pb && avio_feof(context->pb)))
                m_eof = true;
            // A byte-stream error ends reading for good; ReadThread then idles until the player
            // closes.
            if (context->pb && context->pb->error)
                break;
            // Other errors are retried after 100 ms.
            if (result != AVERROR_EOF)
                Idle(100ms);
            continue;
        }
        // Packets of streams that were not opened are dropped here.
        if (packet->stream_index == m_audioStream)
            m_audioQueue.Put(std::move(packet));
        else if (packet->stream_index == m_videoStream)
            m_videoQueue.Put(std::move(packet));
        else if (packet->stream_index == m_subtitleStream)
            m_subtitleQueue.Put(std::move(packet));
    }
}

void TPlayback::PerformSeek()
{
    AVFormatContext* context = m_format.get();
    int64_t target, relative;
    int flags;
    uint32_t serial;
    {
        // The request fields are copied under the lock, because RequestSeek writes them from
        // another thread.
        std::lock_guard lock(m_seekMutex);
        target = m_seekTarget;
        relative = m_seekRelative;
        flags = m_seekFlags;
        serial = m_seekRequestSerial;
    }
    // A relative seek must land beyond the old position: from 10,000,000 with relative +5,000,000
    // the target is 15,000,000 and the minimum is 10,000,002, with no maximum.
    const int64_t minimum = relative > 0 ? target - relative + 2 : INT64_MIN;
    const int64_t maximum = relative < 0 ? target - relative - 2 : INT64_MAX;
    int result = avformat_seek_file(context, -1, minimum, target, maximum, flags);
    // If the ranged seek fails, a plain seek is tried, then one in the opposite direction.
    if (result < 0)
        result = av_seek_frame(context, -1, target, flags);
    if (result < 0)
        result = av_seek_frame(context, -1, target, flags ^ AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        FFLogger().LogFormat(m_settings.logSender, llError, "%s: error while seeking",
                             m_settings.fileName.c_str());
        // Recording the failed serial lets PositionCurrent report that request as settled, and
        // m_frameShown is set so a pause does not wait for a picture that will not come.
        m_failedSeekSerial = serial;
        if (m_videoStream >= 0)
            m_frameShown.Set();
    } else {
        if (m_audioStream >= 0) {
            // Each queue is emptied and then given a flush marker carrying the serial, so its
            // decoder can tell data of the new position from the old.
            m_audioQueue.Flush();
            m_audioQueue.PutFlush(serial);
        }
        if (m_subtitleStream >= 0) {
            m_subtitleQueue.Flush();
            m_subtitleQueue.PutFlush(serial);
        }
        if (m_videoStream >= 0) {
            // Pictures decoded before the flush marker belong to the old position: the video
            // thread and the display skip them until the first picture after it.
            m_skipToNewPicture = true;
            m_flushSeen = false;
            // Cleared so that a pause right after the seek waits, up to 250 ms, for a picture of
            // the new position.
            m_frameShown.Reset();
            m_videoQueue.Flush();
            m_videoQueue.PutFlush(serial);
        }
    }
    // End-of-file state is cleared even after a failed seek, so reading resumes.
    m_eof = false;
    m_eofLogged = false;
    m_drained = false;
    m_seekRequest = false;
    // m_seekRequest is cleared before m_seekDone is set, so a waiter woken by m_seekDone can
    // already make a new request.
    m_seekDone.Set();
}

void TPlayback::RequestSeek(int64_t target, int64_t relative, int flags)
{
    // A request made while another is still pending is dropped, not queued.
    if (m_seekRequest)
        return;
    if (m_videoStream >= 0)
        m_keepOnePicture = m_paused.load();
    {
        std::lock_guard lock(m_seekMutex);
        m_seekTarget = target;
        m_seekRelative = relative;
        m_seekFlags = flags;
        // Each request gets a new serial; m_seekSerial always holds the newest one.
        m_seekRequestSerial = ++m_seekSerial;
    }
    // Resetting before raising m_seekRequest ensures the read thread cannot set m_seekDone first
    // and then have this reset undo it.
    m_seekDone.Reset();
    m_seekRequest = true;
}

bool TPlayback::PositionCurrent(uint32_t seekSerial) const
{
    // A position is current only for the newest request, and only once a clock carries that
    // request's serial, or once that seek has failed.
    if (seekSerial != m_seekSerial)
        return false;
    if (m_failedSeekSerial == seekSerial)
        return true;
    if (HasVideo()) {
        std::lock_guard lock(m_pictureMutex);
        return m_clockSerial == seekSerial;
    }
    std::lock_guard lock(m_audioMutex);
    return m_audioClockSerial == seekSerial;
}

void TPlayback::TogglePause()
{
    // A pending seek is waited for up to 250 ms; setting the event afterwards keeps later waits
    // from blocking on it.
    if (!m_seekDone.WaitFor(250ms))
        m_seekDone.Set();
    if (m_paused) {
        std::lock_guard lock(m_pictureMutex);
        const double now = Now();
        // Pictures go on where they stopped: the frame timer moves by the time spent paused,
        // and the video clock runs on from the value it was frozen at.
        m_frameTimer += now - m_pausedAt;
        if (m_readPauseResult != AVERROR(ENOSYS))
            m_currentPts = m_currentPtsDrift + now;
        m_currentPtsDrift = m_currentPts - now;
        m_syncMeasureFrom = now + 1.0;
        m_paused = false;
    } else {
        // Before pausing, a picture of the current position is waited for up to 250 ms.
        if (m_videoStream >= 0 && !m_frameShown.WaitFor(250ms))
            m_frameShown.Set();
        std::lock_guard lock(m_pictureMutex);
        // The clock is frozen under the picture lock, so VideoClockLocked returns this value while
        // paused.
        m_currentPts = VideoClockLocked();
        m_pausedAt = Now();
        m_paused = true;
    }
}

void TPlayback::Idle(std::chrono::milliseconds period)
{
    std::unique_lock lock(m_abortMutex);
    // The predicate makes the wait end early on abort; Close sets m_abort under m_abortMutex
    // before notifying, so the wake-up cannot be missed.
    m_abortChanged.wait_for(lock, period, [this] { return m_abort.load(); });
}

void TPlayback::Close()
{
    // The exchange lets only the first call close; the destructor's call then returns at once.
    if (m_closed.exchange(true))
        return;
    {
        std::lock_guard lock(m_abortMutex);
        m_abort = true;
    }
    m_abortChanged.notify_all();
    // Wake whatever waits on a queue so that each thread sees the abort.
    m_audioQueue.Abort();
    m_videoQueue.Abort();
    m_subtitleQueue.Abort();
    m_pictureChanged.notify_all();
    m_subtitleChanged.notify_all();
    if (m_readThread.joinable()) {
        // The decoder threads end inside the read thread; a hook handler on the video thread
        // may be waiting for the main thread meanwhile.
        WaitServingMainThread(m_readThreadEnded);
        m_readThread.join();
    }
    // The refresh thread is joined only after the read thread, once the abort has been seen.
    if (m_refreshThread.joinable())
        m_refreshThread.join();
    std::lock_guard lock(m_pictureMutex);
    // Queued and shown pictures are released under the picture lock, after every thread that uses
    // them has ended.
    for (TPictureSlot& slot : m_pictures)
        av_frame_unref(slot.picture.get());
    av_frame_unref(m_shown.get());
}

int TPlayback::OpenComponent(int streamIndex)
{
    AVStream* stream = m_format->streams[streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    AVCodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0)
        return -1;
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = 1;
    // The decoder is checked only here because avcodec_alloc_context3 accepts a null codec.
    if (!codec || avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        Log(m_settings.logSender, llError, "avcodec_open() failed.");
        return -1;
    }
    // The stream is read only once its decoder opened; each later failure sets it back to discard.
    stream->discard = AVDISCARD_DEFAULT;
    switch (parameters->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
        SDL_AudioSpec wanted{}, obtained{};
        wanted.freq = decoder->sample_rate;
        wanted.format = AUDIO_S16SYS;
        // Mono stays mono; every other layout is played as stereo.
        wanted.channels = decoder->ch_layout.nb_channels == 1 ? 1 : 2;
        wanted.samples = kAudioSamplesPerCallback;
        // SDL calls this on its audio thread: nothing may unwind into SDL. A failure plays
        // silence for the rest of that buffer and is logged.
        wanted.callback = [](void* opaque, Uint8* data, int length) noexcept {
            auto* playback = static_cast<TPlayback*>(opaque);
            GuardCallback([&] { playback->FillAudio(data, length); },
                          [&](const std::exception_ptr& error) {
                              std::memset(data, 0, length);
                              Log(playback->m_settings.logSender, llError,
                                  "Error in the audio callback: " + ExceptionText(error));
                          });
        };
        wanted.userdata = this;
        // With no allowed changes SDL converts to the wanted format, so the wanted rate and
        // channel count are stored, while the buffer size comes from the obtained spec.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            Log(m_settings.logSender, llError, std::string("SDL_OpenAudio() failed: ") + SDL_GetError());
            decoder.reset();
            stream->discard = AVDISCARD_ALL;
            return -1;
        }
        {
            std::lock_guard lock(m_audioMutex);
            m_audioDevice = device;
            m_audioRate = wanted.freq;
            m_audioChannels = wanted.channels;
            m_hardwareBufferSize = obtained.size;
            m_audioBufferSize = m_audioBufferIndex = 0;
            m_audioDiff.Reset(2.0 * kAudioSamplesPerCallback / wanted.freq);
        }
        // The stream duration is stored in microseconds, or -1 when unknown.
        m_audioDuration = stream->duration != AV_NOPTS_VALUE
                              ? av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q)
                              : -1;
        m_audioDecoder = std::move(decoder);
        m_audioStream = streamIndex;
        m_audioQueue.Start();
        // The device is unpaused last, after the decoder, stream index and queue that FillAudio
        // uses are in place.
        SDL_PauseAudioDevice(device, 0);
        break;
    }
    case AVMEDIA_TYPE_VIDEO: {
        // A rotation of 90 or 270 degrees swaps the sides: a 1920×1080 stream rotated 90 degrees
        // is 1080×1920.
        const bool sideways = VideoRotation(stream) % 180 != 0;
        m_videoWidth = sideways ? decoder->height : decoder->width;
        m_videoHeight = sideways ? decoder->width : decoder->height;
        const AVRational rate = av_guess_frame_rate(m_format.get(), stream, nullptr);
        // A guessed rate of 25/1 gives a frame duration of 0.04 s; with no usable rate the
        // previous value stays.
        if (rate.num > 0 && rate.den > 0)
            m_frameDuration = av_q2d(av_inv_q(rate));
        m_videoDecoder = std::move(decoder);
        m_videoStream = streamIndex;
        m_videoQueue.Start();
        // The video thread starts only after its decoder, stream index and queue are set.
        m_videoThread = std::thread(&TPlayback::VideoThread, this);
        break;
    }
    case AVMEDIA_TYPE_SUBTITLE:
        m_subtitleDecoder = std::move(decoder);
        m_subtitleStream = streamIndex;
        m_subtitleQueue.Start();
        m_subtitleThread = std::thread(&TPlayback::SubtitleThread, this);
        break;
    default:
        decoder.reset();
        stream->discard = AVDISCARD_ALL;
        return -1;
    }
    return 0;
}

void TPlayback::CloseComponent(int streamIndex)
{
    AVStream* stream = m_format->streams[streamIndex];
    AVCodecContextPtr decoder;
    // Each component is stopped in the same order: abort its queue and wake its waiters, end its
    // user, then flush the queue and free the decoder.
    if (streamIndex == m_videoStream) {
        m_videoQueue.Abort();
        m_pictureChanged.notify_all();
        if (m_videoThread.joinable())
            m_videoThread.join();
        m_videoQueue.Flush();
        m_filterGraph.reset();
        decoder = std::move(m_videoDecoder);
    } else if (streamIndex == m_audioStream) {
        m_audioQueue.Abort();
        SDL_AudioDeviceID device;
        {
            std::lock_guard lock(m_audioMutex);
            // The device is taken and zeroed under the audio lock, so code holding that lock sees
            // no device once it is being closed.
            device = m_audioDevice;
            m_audioDevice = 0;
        }
        SDL_CloseAudioDevice(device);  // returns once the callback has finished
        m_audioQueue.Flush();
        m_resampler.reset();
        av_channel_layout_uninit(&m_resamplerLayout);
        decoder = std::move(m_audioDecoder);
    } else if (streamIndex == m_subtitleStream) {
        m_subtitleQueue.Abort();
        {
            std::lock_guard lock(m_subtitleMutex);
            // The subtitle thread may be waiting on m_subtitleChanged; the flag and the notify
            // make it wake and see the abort.
            m_subFlush = true;
        }
        m_subtitleChanged.notify_all();
        if (m_subtitleThread.joinable())
            m_subtitleThread.join();
        m_subtitleQueue.Flush();
        decoder = std::move(m_subtitleDecoder);
    }
    // The decoder is freed only here, after its thread or audio callback has stopped.
    decoder.reset();
    stream->discard = AVDISCARD_ALL;
}

double TPlayback::AudioClock() const
{
    std::lock_guard lock(m_audioMutex);
    return m_playedClock.At(Now());
}

double TPlayback::VideoClockLocked() const
{
    // While paused the clock stays at the value frozen by TogglePause; before any picture has set
    // it, it reads the stream start in seconds.
    if (m_paused)
        return m_currentPts;
    if (!m_driftSet)
        return m_startTime / 1000000.0;
    const double running = Now() + m_currentPtsDrift;
    // A picture drawn late, or held back for the sound, must not leave the clock past the next
    // picture's time, or it would step back when that picture is shown.
    if (m_videoDrained && m_pictureCount == 0)
        return running;
    // A picture at 2.00 s lasting 0.04 s limits the clock to 2.04 s until the next picture sets
    // it.
    return std::min(running, m_clockLimit);
}

void TPlayback::SetVideoClock(const TPictureSlot& slot, double now)
{
    // Called with m_pictureMutex held. A picture that begins before the point the clock has
    // reached (pictures shorter than the frame rate says) takes the clock on from there.
    double time = slot.pts;
    // Only a picture from the same seek continues a clock that is ahead; after a seek the new
    // picture's time is taken as it is.
    if (m_driftSet && slot.seekSerial == m_clockSerial)
        time = std::max(time, VideoClockLocked());
    m_currentPts = time;
    m_currentPtsDrift = time - now;
    m_driftSet = true;
    // Picture at 2.00 s with duration 0.04 s, clock at 2.01 s: the clock stays at 2.01 s and its
    // limit becomes 2.04 s.
    m_clockLimit = std::max(time, slot.pts + slot.duration);
    m_clockSerial = slot.seekSerial;
}

double TPlayback::VideoClock() const
{
    std::lock_guard lock(m_pictureMutex);
    return VideoClockLocked();
}

bool TPlayback::MasterClockFor(uint32_t seekSerial, double& master) const
{
    switch (m_settings.syncMaster) {
    case TSyncMaster::Audio:
        if (HasAudio()) {
            std::lock_guard lock(m_audioMutex);
            const double now = Now();
            // Audio cannot be the master until its played clock is running and carries the
            // caller's serial; false tells the caller there is no master yet.
            if (!m_playedClock.Running(now) || m_audioClockSerial != seekSerial)
                return false;
            master = m_playedClock.At(now);
            return true;
        }
        // With no audio, and always for video as master, there is no master clock to follow.
        break;
    case TSyncMaster::External:
        master = ExternalClock();
        return true;
    case TSyncMaster::Video:
        break;
    }
    return false;
}

double TPlayback::ExternalClock() const
{
    std::lock_guard lock(m_audioMutex);
    // The external clock is a base value in seconds plus the microseconds elapsed since it was
    // set.
    return m_externalClock + (av_gettime_relative() - m_externalClockTime) / 1000000.0;
}

double TPlayback::MasterClock() const
{
    switch (m_settings.syncMaster) {
    case TSyncMaster::Video:
        // When the chosen master stream is missing, the other stream's clock is used.
        return HasVideo() ? VideoClock() : AudioClock();
    case TSyncMaster::Audio:
        return HasAudio() ? AudioClock() : VideoClock();
    case TSyncMaster::External:
        break;
    }
    return ExternalClock();
}

bool TPlayback::PictureQueueEmpty() const
{
    std::lock_guard lock(m_pictureMutex);
    return m_pictureCount == 0;
}

}  // namespace vantrel
