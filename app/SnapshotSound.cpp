/*
 * Plays the WAV through an SDL audio device opened for each sound, with samples queued rather than
 * pulled by a callback. Play closes any earlier device first, so only the newest sound is open. A
 * single-shot timer closes the device once the sound has played, and the generation counter makes
 * a timer left over from an older sound do nothing. The audio subsystem starts on the first Play
 * and stops only in the destructor.
 */
#include "app/SnapshotSound.h"

#include <SDL2/SDL.h>

#include <QTimer>

#include <filesystem>

namespace vantrel {

TSnapshotSound::TSnapshotSound(std::string programFolder, QObject* parent)
    : QObject(parent), m_path(std::move(programFolder) + "/sounds/cam.wav")
{
}

TSnapshotSound::~TSnapshotSound()
{
    CloseDevice();
    if (m_audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TSnapshotSound::CloseDevice()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
}

void TSnapshotSound::Play()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_path, error))
        return;
    CloseDevice();
    if (!m_audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        m_audioStarted = true;
    }
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(m_path.c_str(), &spec, &samples, &length))
        return;
    spec.callback = nullptr;  // queued, not pulled
    m_device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (m_device != 0) {
        SDL_QueueAudio(m_device, samples, length);
        SDL_PauseAudioDevice(m_device, 0);
    }
    SDL_FreeWAV(samples);
    if (m_device == 0)
        return;
    // Closed once it has played (and a little after); a newer sound closes it earlier.
    const int bytesPerSecond = spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    // Example: 44100 Hz, 2 channels and 16-bit samples give 176400 bytes per second, so 352800
    // bytes wait 2000 + 200 ms; a zero rate falls back to one second.
    const int ms = bytesPerSecond > 0 ? static_cast<int>(1000LL * length / bytesPerSecond) + 200 : 1000;
    const int generation = ++m_generation;
    QTimer::singleShot(ms, this, [this, generation] {
        if (generation == m_generation)
            CloseDevice();
    });
}

}  // namespace vantrel
