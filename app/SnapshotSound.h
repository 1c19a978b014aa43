// TSnapshotSound: plays the program's "sounds/cam.wav" once, asynchronously, through SDL audio.
#pragma once

#include <QObject>

#include <SDL2/SDL_audio.h>

#include <string>

namespace vantrel {

class TSnapshotSound : public QObject {
public:
    explicit TSnapshotSound(std::string programFolder, QObject* parent = nullptr);
    ~TSnapshotSound() override;

    // Starts the sound and returns; nothing is played when the file is missing or unreadable or
    // no sound device opens. A sound still playing is cut off by the next.
    void Play();
    // True while a device is open for the sound (for tests).
    bool Playing() const { return m_device != 0; }

private:
    void CloseDevice();

    std::string m_path;
    bool m_audioStarted = false;  // SDL's audio part, started on first use and stopped at the end
    SDL_AudioDeviceID m_device = 0;
    int m_generation = 0;  // tells a late close timer that a newer sound has started
};

}  // namespace vantrel
