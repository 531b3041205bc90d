#pragma once

#include <QString>

namespace velmora {

// Where spoken announcements go: Mandarin through Qt TextToSpeech (speech-dispatcher with espeak-ng on
// Debian). The engine is made with the first announcement; asking whether one exists costs no engine.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    // Empty when announcements can be spoken; else why not, in words for the user.
    virtual QString unavailableReason() = 0;
    virtual void say(const QString& text) = 0;
};

// The system's output lives in a plug-in library beside the program (Qt TextToSpeech is not loaded at start).
using SpeechOutputFactory = SpeechOutput* (*)();
inline constexpr char speechPlugin[] = "velmora_speech";
inline constexpr char speechEntry[] = "velmora_make_speech";

SpeechOutput& speechOutput();
// Tests listen here instead (nothing is spoken); nullptr puts the real output back.
void setSpeechOutputForTests(SpeechOutput* output);

} // namespace velmora
