// TDisplay: where the player draws: SDL's window with its renderer and picture texture, or a
// picture in memory handed to the host's sink; the picture placement, the audio views and the
// read-back of what was drawn. Used only on the event-loop thread.
#pragma once

#include "media/AVPtr.h"
#include "player/Sync.h"

#include "base/Bitmap.h"

#include <SDL2/SDL.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/tx.h>
}

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantrel {

struct TLiveSettings;
class TPictureSink;
struct TSubPicture;

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(AVTXContext* context) const { av_tx_uninit(&context); }
};
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using AVTXContextPtr = std::unique_ptr<AVTXContext, SdlDeleter>;

class TDisplay {
public:
    explicit TDisplay(TLiveSettings& live);
    ~TDisplay();
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    // Starts SDL's timer, audio, video and event parts and binds to the host window (an X11
    // window id) or, with 0, makes SDL's own window, kept hidden until the first picture.
    // With a sink SDL's video part is not used: pictures are drawn in memory and handed to it.
    // Without display only sound and events start. False with `error` set on failure.
    bool Init(uintptr_t hostWindow, TPictureSink* sink, bool withDisplay, std::string& error);
    // Frees the window and stops what Init started.
    void Shutdown();

    bool HasWindow() const { return m_window != nullptr || m_sink != nullptr; }
    // SDL draws into a window (its own or the host's) and reports that window's events.
    bool SdlWindow() const { return m_window != nullptr; }
    // The host owns the window (its own, or the sink's): close requests are not the player's.
    bool HostWindow() const { return m_host; }

    // Sizes the drawing surface: ScreenWidth x ScreenHeight when set, else the picture's size
    // rounded down to even, else 640 x 480. A window of that size is kept unless forced.
    void SetVideoMode(int pictureWidth, int pictureHeight, bool force);
    // A window size change reported by SDL.
    void Resized(int width, int height);

    // Uploads a YUV 4:2:0 picture (blending the subpicture when one is given) and draws it.
    void ShowPicture(const AVFrame* picture, const TSubPicture* subpicture);
    // Draws the last picture again with the current aspect rule.
    void Redraw();
    // The audio views: 1 waveform, 2 spectrum. `samples` interleaved, `channels` per frame.
    void ShowWaveform(const std::vector<int16_t>& samples, int channels);
    void ShowSpectrum(const std::vector<int16_t>& samples, int channels);
    // How many samples per channel each view shows.
    int WaveformSamples() const { return m_screenWidth; }
    int SpectrumSamples() const;

    // What the renderer holds now, as 24-bit BGR of the screen size; false without a window.
    bool ReadBack(TBitmap& bitmap);
    TPlacement LastPlacement() const { return m_placement; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }

private:
    void Draw(bool present);
    void DrawWaveform();
    void EnsureSurface(int pictureWidth, int pictureHeight);
    // The sink's side: a software renderer on a picture in memory of the sink's size.
    bool MakeSinkSurface(std::string& error);
    void DrawPictureInMemory();
    void Present();

    TLiveSettings& m_live;
    uint32_t m_initFlags = 0;
    bool m_host = false;
    // Declared so that textures go before the renderer and the renderer before the window.
    TPictureSink* m_sink = nullptr;
    SdlWindowPtr m_window;
    SdlSurfacePtr m_surface;  // the sink's picture, ARGB, opaque everywhere
    SdlRendererPtr m_renderer;
    SdlTexturePtr m_texture;          // the picture, IYUV
    SdlTexturePtr m_spectrumTexture;  // the spectrum view, ARGB
    int m_textureWidth = 0, m_textureHeight = 0;
    int m_screenWidth = 0, m_screenHeight = 0;
    bool m_surfaceSet = false;
    int m_pictureWidth = 0, m_pictureHeight = 0;
    AVRational m_sar{0, 1};
    AVFramePtr m_picture = MakeFrame();  // with a sink: the last picture, scaled at each draw
    SwsContextPtr m_scaler;
    std::vector<uint8_t> m_scaled;  // the scaler's output rows
    TPlacement m_placement;
    enum class TShown { Nothing, Picture, Waveform, Spectrum } m_shown = TShown::Nothing;
    std::vector<int16_t> m_lastSamples;
    int m_lastChannels = 1;

    // Spectrum state
    AVTXContextPtr m_rdft;
    av_tx_fn m_rdftFunction = nullptr;
    int m_rdftBits = 0;
    std::vector<float> m_rdftInput;
    std::vector<AVComplexFloat> m_rdftOutput[2];
    std::vector<uint32_t> m_spectrumPixels;
    int m_spectrumColumn = 0;
};

}  // namespace vantrel
