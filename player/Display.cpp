/*
 * Shows decoded pictures with blended subtitles, and the waveform or spectrum audio views, through
 * SDL. It draws either to a window (its own, or a host's given by handle) through a renderer and
 * an IYUV texture, or, with a picture sink, to an ARGB surface in memory that swscale fills and
 * the sink receives in Present. Init picks the mode and must come first. The Show methods record
 * what is shown in m_shown and call Draw, which draws only from that stored state, so Redraw and
 * ReadBack can repeat it. The screen size is written back to the live settings for the decoder.
 */
#include "player/Display.h"

#include "player/Playback.h"
#include "player/PictureSink.h"

#include "media/FFmpegLogger.h"
#include "base/Format.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel {
namespace {

// The own-window mode adds the video subsystem. The sink and sound-only modes initialize timer,
// audio and events only.
constexpr uint32_t kDisplayParts = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr uint32_t kSoundParts = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_EVENTS;

// Blends the subpicture's rectangles into a writable YUV 4:2:0 picture.
void BlendSubPicture(AVFrame* picture, const TSubPicture& subpicture)
{
    // Pixels outside the picture, and pixels with zero alpha, are skipped. Chroma is blended only
    // at even x and y, once per 2×2 block as in 4:2:0. For example, alpha 128 over 200 with input
    // 100 gives (200·127 + 100·128) / 255 = 149.
    for (const TSubPicture::Rect& rect : subpicture.rects) {
        for (int y = 0; y < rect.height; ++y) {
            const int py = rect.y + y;
            if (py < 0 || py >= picture->height)
                continue;
            for (int x = 0; x < rect.width; ++x) {
                const int px = rect.x + x;
                if (px < 0 || px >= picture->width)
                    continue;
                // The rect holds four bytes per pixel, Y, U, V and A, row by row across
                // rect.width.
                const uint8_t* yuva = &rect.yuva[(static_cast<size_t>(y) * rect.width + x) * 4];
                const int alpha = yuva[3];
                if (alpha == 0)
                    continue;
                auto blend = [alpha](uint8_t& out, int in) { out = static_cast<uint8_t>((out * (255 - alpha) + in * alpha) / 255); };
                blend(picture->data[0][py * picture->linesize[0] + px], yuva[0]);
                if ((px & 1) == 0 && (py & 1) == 0) {
                    blend(picture->data[1][(py / 2) * picture->linesize[1] + px / 2], yuva[1]);
                    blend(picture->data[2][(py / 2) * picture->linesize[2] + px / 2], yuva[2]);
                }
            }
        }
    }
}

}  // namespace

TDisplay::TDisplay(TLiveSettings& live) : m_live(live) {}

TDisplay::~TDisplay() { Shutdown(); }

// Returns false with `error` set. Without display it sets up sound only. With display, a sink gets
// a memory surface; otherwise it uses the host window from the handle, or its own hidden,
// resizable window. m_host is true for both a host window and a sink.
bool TDisplay::Init(uintptr_t hostWindow, TPictureSink* sink, bool withDisplay, std::string& error)
{
    // The application owns the signals, and closing the host window is not ours to act on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    m_sink = withDisplay ? sink : nullptr;
    m_host = hostWindow != 0 || m_sink;
    const uint32_t parts = withDisplay && !m_sink ? kDisplayParts : kSoundParts;
    if (SDL_InitSubSystem(parts) != 0) {
        error = Format("Could not initialize SDL with ScreenHandle(%u): %s", static_cast<unsigned>(hostWindow),
                       SDL_GetError());
        return false;
    }
    // Recorded only after success, so Shutdown quits exactly the subsystems initialized here.
    m_initFlags = parts;
    FFLogger().LogFormat(this, llDebug, "using audio driver: %s\n",
                         SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none");
    if (!withDisplay)
        return true;
    if (m_sink)
        return MakeSinkSurface(error);
    FFLogger().LogFormat(this, llDebug, "using video driver: %s\n", SDL_GetCurrentVideoDriver());
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        error = "SDL_GetVideoInfo() failed";
        // Shutdown also quits the subsystems just initialized.
        Shutdown();
        return false;
    }
    if (m_host) {
        // The hint is set before SDL_CreateWindowFrom, since it applies when the foreign window is
        // taken over.
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        m_window.reset(SDL_CreateWindowFrom(reinterpret_cast<void*>(hostWindow)));
    } else {
        // The own window starts at the live size, or 640×480. It stays hidden until SetVideoMode
        // shows it.
        const int width = m_live.screenWidth > 0 ? m_live.screenWidth.load() : 640;
        const int height = m_live.screenHeight > 0 ? m_live.screenHeight.load() : 480;
        m_window.reset(SDL_CreateWindow("FFPlayer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    }
    if (m_window)
        m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, 0));
    if (!m_window || !m_renderer) {
        error = Format("Could not initialize SDL with ScreenHandle(%u): %s", static_cast<unsigned>(hostWindow),
                       SDL_GetError());
        Shutdown();
        return false;
    }
    // Takes the renderer's output size in pixels as the screen size.
    SDL_GetRendererOutputSize(m_renderer.get(), &m_screenWidth, &m_screenHeight);
    // Pointer motion and window-manager messages are of no use here.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    return true;
}

// Textures go before the renderer that made them, and the renderer goes before the surface and
// window it draws into. A second call finds m_initFlags zero, so SDL subsystems are not quit
// twice.
void TDisplay::Shutdown()
{
    m_spectrumTexture.reset();
    m_texture.reset();
    m_renderer.reset();
    m_surface.reset();
    m_window.reset();
    m_rdft.reset();
    m_scaler.reset();
    av_frame_unref(m_picture.get());
    if (m_sink) {
        m_sink->Clear();
        m_sink = nullptr;
    }
    if (m_initFlags) {
        SDL_QuitSubSystem(m_initFlags);
        m_initFlags = 0;
    }
    m_surfaceSet = false;
    m_shown = TShown::Nothing;
}

// Builds an ARGB8888 surface at the sink's drawing size (640×480 when it reports none) with a
// software renderer on it. The old textures and renderer are freed first, since they belong to the
// old target. Shutdown runs on failure.
bool TDisplay::MakeSinkSurface(std::string& error)
{
    int width = 0, height = 0;
    m_sink->DrawingSize(width, height);
    if (width <= 0 || height <= 0) {
        width = 640;
        height = 480;
    }
    m_spectrumTexture.reset();
    m_texture.reset();
    m_renderer.reset();
    m_surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (m_surface)
        m_renderer.reset(SDL_CreateSoftwareRenderer(m_surface.get()));
    if (!m_renderer) {
        error = Format("Could not initialize SDL with ScreenHandle(0): %s", SDL_GetError());
        Shutdown();
        return false;
    }
    SDL_FillRect(m_surface.get(), nullptr, SDL_MapRGB(m_surface->format, 0, 0, 0));
    m_screenWidth = width;
    m_screenHeight = height;
    // Known to the decoder from the first picture on.
    m_live.screenWidth = width;
    m_live.screenHeight = height;
    return true;
}

// With a sink, the surface is rebuilt only when the sink reports a positive size that differs from
// the current one. A host window is only measured. The own window takes the live size, else the
// picture size, else 640×480, and is resized and shown only when forced, on first use, or when the
// size changes.
void TDisplay::SetVideoMode(int pictureWidth, int pictureHeight, bool force)
{
    if (m_sink) {
        // The host decides the size: the picture in memory follows it.
        int width = 0, height = 0;
        m_sink->DrawingSize(width, height);
        std::string error;
        if (width > 0 && height > 0 && (width != m_screenWidth || height != m_screenHeight) &&
            !MakeSinkSurface(error))
            FFLogger().LogMessage(this, llError, "SDL: could not set video mode.");
        m_live.screenWidth = m_screenWidth;
        m_live.screenHeight = m_screenHeight;
        m_surfaceSet = true;
        return;
    }
    if (!m_window)
        return;
    if (m_host) {
        // The host decides the size; take what it is now.
        SDL_GetRendererOutputSize(m_renderer.get(), &m_screenWidth, &m_screenHeight);
    } else {
        int width = 640, height = 480;
        if (m_live.screenWidth > 0 && m_live.screenHeight > 0) {
            width = m_live.screenWidth;
            height = m_live.screenHeight;
        } else if (pictureWidth > 1 && pictureHeight > 1) {
            // Clearing the low bit rounds down to even, so 721×481 becomes 720×480.
            width = pictureWidth & ~1;
            height = pictureHeight & ~1;
        }
        if (force || !m_surfaceSet || width != m_screenWidth || height != m_screenHeight) {
            SDL_SetWindowSize(m_window.get(), width, height);
            SDL_ShowWindow(m_window.get());
        }
        SDL_GetRendererOutputSize(m_renderer.get(), &m_screenWidth, &m_screenHeight);
        if (m_screenWidth <= 0 || m_screenHeight <= 0)
            FFLogger().LogMessage(this, llError, "SDL: could not set video mode.");
    }
    m_live.screenWidth = m_screenWidth;
    m_live.screenHeight = m_screenHeight;
    m_surfaceSet = true;
}

// The renderer's output size is preferred, and the given size is used only when that reads as
// empty. The spectrum texture is dropped because it has the old size; ShowSpectrum rebuilds it.
void TDisplay::Resized(int width, int height)
{
    if (!m_window)
        return;
    SDL_GetRendererOutputSize(m_renderer.get(), &m_screenWidth, &m_screenHeight);
    if (m_screenWidth <= 0 || m_screenHeight <= 0) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    m_live.screenWidth = m_screenWidth;
    m_live.screenHeight = m_screenHeight;
    m_spectrumTexture.reset();
}

void TDisplay::EnsureSurface(int pictureWidth, int pictureHeight)
{
    if (!m_surfaceSet)
        SetVideoMode(pictureWidth, pictureHeight, false);
}

// The sink path keeps a reference to the frame in m_picture, so Draw can scale it again later.
// Subtitles go onto a writable copy, leaving the caller's frame untouched. The window path uploads
// to an IYUV texture of even size, which is remade when that size changes.
void TDisplay::ShowPicture(const AVFrame* picture, const TSubPicture* subpicture)
{
    if (m_sink) {
        SetVideoMode(picture->width, picture->height, false);  // follows the host's size
        av_frame_unref(m_picture.get());
        if (av_frame_ref(m_picture.get(), picture) < 0)
            return;
        if (subpicture && !subpicture->rects.empty() && av_frame_make_writable(m_picture.get()) >= 0)
            BlendSubPicture(m_picture.get(), *subpicture);
        m_pictureWidth = picture->width;
        m_pictureHeight = picture->height;
        m_sar = picture->sample_aspect_ratio;
        m_shown = TShown::Picture;
        Draw(true);
        return;
    }
    if (!m_window)
        return;
    EnsureSurface(picture->width, picture->height);
    // For example, 1919×1081 becomes 1918×1080.
    const int width = picture->width & ~1, height = picture->height & ~1;
    if (!m_texture || width != m_textureWidth || height != m_textureHeight) {
        m_texture.reset(SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING,
                                          width, height));
        m_textureWidth = m_texture ? width : 0;
        m_textureHeight = m_texture ? height : 0;
    }
    if (!m_texture)
        return;  // no texture: the picture is not shown
    const AVFrame* source = picture;
    AVFramePtr blended;
    // If cloning or making the clone writable fails, the picture is shown without its subtitles.
    if (subpicture && !subpicture->rects.empty()) {
        blended.reset(av_frame_clone(picture));
        if (blended && av_frame_make_writable(blended.get()) >= 0) {
            BlendSubPicture(blended.get(), *subpicture);
            source = blended.get();
        }
    }
    SDL_UpdateYUVTexture(m_texture.get(), nullptr, source->data[0], source->linesize[0], source->data[1],
                         source->linesize[1], source->data[2], source->linesize[2]);
    m_pictureWidth = picture->width;
    m_pictureHeight = picture->height;
    m_sar = picture->sample_aspect_ratio;
    m_shown = TShown::Picture;
    Draw(true);
}

void TDisplay::Redraw() { Draw(true); }

// Clears to black, then draws whatever m_shown names. ReadBack passes false so the frame is drawn
// without being presented. In a window, the texture goes into the rectangle PlacePicture gives for
// the aspect; the spectrum texture stretches over the whole renderer.
void TDisplay::Draw(bool present)
{
    if (!m_renderer)
        return;
    SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(m_renderer.get());
    if (m_sink && m_shown == TShown::Picture) {
        DrawPictureInMemory();
    } else if (m_shown == TShown::Picture && m_texture) {
        const double aspect = DisplayAspect(m_live.aspectRatio, m_sar.num, m_sar.den, m_pictureWidth,
                                            m_pictureHeight, m_screenWidth, m_screenHeight);
        m_placement = PlacePicture(m_screenWidth, m_screenHeight, aspect);
        const SDL_Rect rect{m_placement.x, m_placement.y, m_placement.width, m_placement.height};
        SDL_RenderCopy(m_renderer.get(), m_texture.get(), nullptr, &rect);
    } else if (m_shown == TShown::Spectrum && m_spectrumTexture) {
        SDL_RenderCopy(m_renderer.get(), m_spectrumTexture.get(), nullptr, nullptr);
    } else if (m_shown == TShown::Waveform) {
        DrawWaveform();
    }
    if (present)
        Present();
}

void TDisplay::DrawPictureInMemory()
{
    // The renderer's clear must be done before the scaler writes into the same pixels.
    SDL_RenderFlush(m_renderer.get());
    const AVFrame* picture = m_picture.get();
    if (!picture->buf[0])
        return;
    const double aspect = DisplayAspect(m_live.aspectRatio, m_sar.num, m_sar.den, m_pictureWidth, m_pictureHeight,
                                        m_screenWidth, m_screenHeight);
    m_placement = PlacePicture(m_screenWidth, m_screenHeight, aspect);
    if (m_placement.width <= 0 || m_placement.height <= 0)
        return;
    // Scaled once, straight from YUV to the shown size: the cheapest way to a small picture.
    // Averaging over areas shrinks with fewer taps than bilinear filtering and closer to a
    // bicubic scale; enlarging, it is bilinear. Shrunk to half its height or less, the picture
    // (YUV 4:2:0) is scaled from every other row: one field of an interlaced picture, so no
    // combing where it moves, and half the rows to read.
    const int rowStep = m_placement.height * 2 <= picture->height ? 2 : 1;
    const int rows = picture->height / rowStep;
    const int sourceStrides[4] = {picture->linesize[0] * rowStep, picture->linesize[1] * rowStep,
                                  picture->linesize[2] * rowStep, 0};
    // An odd width sends the scaler to its full-chroma path, about three times as slow: it scales
    // to the next even width, and the last column is left out.
    const int scaledWidth = (m_placement.width + 1) & ~1;
    // The context is released into sws_getCachedContext, which reuses it when the parameters
    // match. Its result is owned again by m_scaler.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), picture->width, rows,
                                        static_cast<AVPixelFormat>(picture->format), scaledWidth,
                                        m_placement.height, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr,
                                        nullptr));
    if (!m_scaler)
        return;
    // BT.709 coefficients are used only when the picture is tagged so; otherwise the defaults
    // apply. The output uses default coefficients at full range, with brightness 0 and contrast
    // and saturation 1.0 in 16.16 fixed point.
    const int colourspace = picture->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int* coefficients = sws_getCoefficients(colourspace);
    const int fullRange = picture->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(m_scaler.get(), coefficients, fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
    // The scaler writes whole blocks of pixels, past the end of a row of odd length: it scales
    // into rows with room to spare, then the rows are copied into place.
    const int stride = FFALIGN(scaledWidth, 16) * 4;
    m_scaled.resize(static_cast<size_t>(stride) * m_placement.height);
    uint8_t* target[4] = {m_scaled.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    sws_scale(m_scaler.get(), picture->data, sourceStrides, 0, rows, target, strides);
    SDL_Surface* surface = m_surface.get();
    // Only m_placement.width pixels are copied per row, starting at the placement's offset, so the
    // extra column from rounding never reaches the surface.
    auto* origin = static_cast<uint8_t*>(surface->pixels) + m_placement.y * surface->pitch + m_placement.x * 4;
    for (int y = 0; y < m_placement.height; ++y)
        std::memcpy(origin + static_cast<ptrdiff_t>(y) * surface->pitch, m_scaled.data() + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(m_placement.width) * 4);
}

// A window presents its renderer. A sink first flushes pending drawing into the surface, then
// receives its pixels.
void TDisplay::Present()
{
    if (!m_sink) {
        SDL_RenderPresent(m_renderer.get());
        return;
    }
    SDL_RenderFlush(m_renderer.get());
    m_sink->Present(static_cast<const uint8_t*>(m_surface->pixels), m_surface->w, m_surface->h, m_surface->pitch);
}

// The samples are copied, so Draw can repeat the waveform later.
void TDisplay::ShowWaveform(const std::vector<int16_t>& samples, int channels)
{
    if (!HasWindow())
        return;
    EnsureSurface(0, 0);
    m_lastSamples = samples;
    m_lastChannels = std::max(1, channels);
    m_shown = TShown::Waveform;
    Draw(true);
}

void TDisplay::DrawWaveform()
{
    SDL_Renderer* renderer = m_renderer.get();
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    const int channels = m_lastChannels;
    // For example, a 480-row screen with 2 channels gives bands of 240 rows, centred at 120 and
    // 360. A sample of 16384 reaches 16384 · 108 / 32768 = 54 rows above the centre.
    const int band = m_screenHeight / channels;
    // Draws one column per sample frame, limited by the screen width.
    const int width = std::min<int>(m_screenWidth, static_cast<int>(m_lastSamples.size()) / channels);
    for (int channel = 0; channel < channels; ++channel) {
        const int centre = channel * band + band / 2;
        for (int x = 0; x < width; ++x) {
            const int offset = m_lastSamples[static_cast<size_t>(x) * channels + channel] * (band * 9 / 20) / 32768;
            SDL_RenderDrawLine(renderer, x, centre, x, centre - offset);
        }
    }
    for (int channel = 1; channel < channels; ++channel)
        SDL_RenderDrawLine(renderer, 0, channel * band, m_screenWidth - 1, channel * band);
}

// Returns the smallest power of two at least twice the screen height; 480 rows gives 1024. The
// RDFT then has size / 2 + 1 bins, at least one per row.
int TDisplay::SpectrumSamples() const
{
    int size = 1;
    while (size < 2 * m_screenHeight)
        size *= 2;
    return size;
}

void TDisplay::ShowSpectrum(const std::vector<int16_t>& samples, int channels)
{
    if (!HasWindow())
        return;
    EnsureSurface(0, 0);
    // With two channels, the second channel's bins set the green part of the colour.
    channels = std::clamp(channels, 1, 2);
    const int size = SpectrumSamples();
    int bits = 0;
    while ((1 << bits) < size)
        ++bits;
    // The transform and its arrays are rebuilt when the size changes with the screen height.
    if (!m_rdft || bits != m_rdftBits) {
        AVTXContext* context = nullptr;
        const float scale = 1.0f;
        if (av_tx_init(&context, &m_rdftFunction, AV_TX_FLOAT_RDFT, 0, size, &scale, 0) < 0)
            return;
        m_rdft.reset(context);
        m_rdftBits = bits;
        m_rdftInput.assign(size, 0);
        for (auto& output : m_rdftOutput)
            output.assign(size / 2 + 1, AVComplexFloat{0, 0});
    }
    // The texture covers the screen and starts opaque black, with drawing from column 0.
    if (!m_spectrumTexture) {
        m_spectrumTexture.reset(SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STREAMING, m_screenWidth, m_screenHeight));
        m_spectrumPixels.assign(static_cast<size_t>(m_screenWidth) * m_screenHeight, 0xff000000);
        m_spectrumColumn = 0;
        if (!m_spectrumTexture)
            return;
    }
    for (int channel = 0; channel < channels; ++channel) {
        for (int i = 0; i < size; ++i) {
            // w runs from -1 to 1. The factor 1 - w² (a Welch window) tapers both ends toward
            // zero.
            const double w = (i - size / 2.0) / (size / 2.0);  // -1 .. 1
            const size_t index = static_cast<size_t>(i) * channels + channel;
            const int16_t sample = index < samples.size() ? samples[index] : 0;
            m_rdftInput[i] = static_cast<float>(sample * (1 - w * w));
        }
        m_rdftFunction(m_rdft.get(), m_rdftOutput[channel].data(), m_rdftInput.data(), sizeof(float));
    }
    const double norm = std::sqrt(size / 2.0);
    // Divides the magnitude by √(size/2), takes its square root, and caps it at 255. For example,
    // with size 1024 (norm ≈ 22.6), a magnitude of 1,048,576 gives about 215.
    auto level = [norm](const AVComplexFloat& c) {
        return std::min(255, static_cast<int>(std::sqrt(std::sqrt(c.re * c.re + c.im * c.im) / norm)));
    };
    const int height = m_screenHeight;
    for (int y = 0; y < height; ++y) {
        const int a = level(m_rdftOutput[0][y]);
        const int b = level(m_rdftOutput[channels - 1][y]);
        // a sets red, b sets green, and their mean sets blue.
        const uint32_t colour = 0xff000000u | (a << 16) | (b << 8) | ((a + b) / 2);
        // Bin y goes to row height-1-y, so low frequencies sit at the bottom. Each call fills one
        // column, moving right and wrapping.
        m_spectrumPixels[static_cast<size_t>(height - 1 - y) * m_screenWidth + m_spectrumColumn] = colour;
    }
    SDL_UpdateTexture(m_spectrumTexture.get(), nullptr, m_spectrumPixels.data(), m_screenWidth * 4);
    m_spectrumColumn = (m_spectrumColumn + 1) % std::max(1, m_screenWidth);
    m_shown = TShown::Spectrum;
    Draw(true);
}

// Draws without presenting and copies the screen into the bitmap as BGR24 under its canvas lock. A
// sink copies from the surface; a window uses SDL_RenderReadPixels. It then presents and returns
// true only when the copy returned 0.
bool TDisplay::ReadBack(TBitmap& bitmap)
{
    if (!m_renderer)
        return false;
    Draw(false);
    bitmap.SetSize(m_screenWidth, m_screenHeight);
    int result;
    {
        std::lock_guard canvas(bitmap.Canvas());
        if (m_sink) {
            SDL_RenderFlush(m_renderer.get());
            result = SDL_ConvertPixels(m_screenWidth, m_screenHeight, m_surface->format->format, m_surface->pixels,
                                       m_surface->pitch, SDL_PIXELFORMAT_BGR24, bitmap.Bits(), bitmap.Stride());
        } else {
            result = SDL_RenderReadPixels(m_renderer.get(), nullptr, SDL_PIXELFORMAT_BGR24, bitmap.Bits(),
                                          bitmap.Stride());
        }
    }
    Present();
    return result == 0;
}

}  // namespace vantrel
