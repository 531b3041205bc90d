#include "alerts/SoundPairs.h"

#include "alerts/SoundOutput.h"
#include "base/Delay.h"
#include "base/Paths.h"

#include <QCoreApplication>

namespace velmora {

namespace {
struct SoundFiles {
    const char16_t* first;
    const char16_t* second;
};

const SoundFiles soundPairs[] = {
    {FileNames::AlarmTone, FileNames::Voice1},
    {FileNames::AlarmTone, FileNames::Voice2},
    {FileNames::AlarmTone, FileNames::Voice3},
    {FileNames::QuickReportTone, FileNames::QuickReportVoice},
};
} // namespace

void playSoundPair(SoundPair pair) {
    const SoundFiles& files = soundPairs[static_cast<int>(pair)];
    soundOutput().play(inDataDir(files.first));
    Delay(3000);
    QCoreApplication::processEvents();
    soundOutput().play(inDataDir(files.second));
}

} // namespace velmora
