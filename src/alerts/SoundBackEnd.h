#pragma once
// Between SystemSoundOutput and the audio back end (Qt Multimedia), which lives in the plug-in library
// velmora_sound, loaded with the first alarm sound.

#include <QString>
#include <functional>

namespace velmora {

class SoundBackEnd {
public:
    virtual ~SoundBackEnd() = default;
    // Plays the file, cutting off the sound playing; asynchronous. A file that cannot be played calls the
    // back end's error function.
    virtual void play(const QString& path) = 0;
};

using SoundBackEndFactory = SoundBackEnd* (*)(std::function<void()> onError);
inline constexpr char soundPlugin[] = "velmora_sound";
inline constexpr char soundEntry[] = "velmora_create_sound_back_end";

} // namespace velmora
