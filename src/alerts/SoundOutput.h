#pragma once

#include "alerts/SoundBackEnd.h"

#include <QString>
#include <memory>

namespace velmora {

// Where the alarm sounds go. Playing is asynchronous; a new sound replaces one still playing; a file that
// is missing or cannot be played gives the system's alert sound instead, never an error.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QString& path) = 0;
};

// The sound system, through the plug-in library velmora_sound; without it, the system's alert sound. With
// no audio device at all Qt reports no error and the sound never ends; nothing
// waits for a sound, so alarms go on on time all the same.
class SystemSoundOutput : public SoundOutput {
public:
    ~SystemSoundOutput() override;
    void play(const QString& path) override;

protected:
    virtual void alert(); // the system's alert sound

private:
    SoundBackEnd* backEnd(); // made with the first sound: the audio back end costs nothing until an alarm
    std::unique_ptr<SoundBackEnd> sound;
};

SoundOutput& soundOutput();
// Tests listen here instead; nullptr puts the real output back.
void setSoundOutputForTests(SoundOutput* output);

} // namespace velmora
