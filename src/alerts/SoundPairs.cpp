/*
 * Plays an alarm as two files from the data folder: a tone, then a voice after three seconds,
 * picked from a table indexed by the SoundPair value.
 */
#include "alerts/SoundPairs.h"

#include "alerts/SoundOutput.h"
#include "base/Delay.h"
#include "base/Paths.h"

namespace velmora {

namespace {
struct SoundFiles {
    const char16_t* first;
    const char16_t* second;
};

// The rows must keep the order of SoundPair's enumerators, because the enum's value is the index.
const SoundFiles soundPairs[] = {
    {FileNames::AlarmTone, FileNames::Voice1},
    {FileNames::AlarmTone, FileNames::Voice2},
    {FileNames::AlarmTone, FileNames::Voice3},
    {FileNames::QuickReportTone, FileNames::QuickReportVoice},
};
} // namespace

void playSoundPair(SoundPair pair, QObject* context, std::function<void()> then) {
    const SoundFiles& files = soundPairs[static_cast<int>(pair)];
    soundOutput().play(inDataDir(files.first));
    afterDelay(3000, context, [files, then = std::move(then)] {
        soundOutput().play(inDataDir(files.second));
        if (then)
            then();
    });
}

} // namespace velmora
