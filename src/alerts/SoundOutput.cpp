/*
 * Routes alarm sounds. The real output plays an existing file through a back end that the plug-in
 * makes on first use, and beeps otherwise. A test hook can swap the process-wide output at any
 * time.
 */
#include "alerts/SoundOutput.h"

#include "base/PluginLibraries.h"

#include <QApplication>
#include <QFileInfo>

namespace velmora {

void SystemSoundOutput::play(const QString& path) {
    // A path that is not a regular file never loads the plug-in; it goes straight to the beep.
    SoundBackEnd* player = QFileInfo(path).isFile() ? backEnd() : nullptr;
    if (player)
        player->play(path);
    else
        alert();
}

SystemSoundOutput::~SystemSoundOutput() = default;

void SystemSoundOutput::alert() {
    QApplication::beep();
}

SoundBackEnd* SystemSoundOutput::backEnd() {
    // A failed load leaves sound empty, so each later sound tries the plug-in again.
    if (!sound) {
        if (const auto factory = reinterpret_cast<SoundBackEndFactory>(pluginEntry(soundPlugin, soundEntry)))
            sound.reset(factory([this] { alert(); }));
    }
    return sound.get();
}

namespace {

SoundOutput*& testOutput() {
    static SoundOutput* output = nullptr;
    return output;
}

} // namespace

SoundOutput& soundOutput() {
    static SystemSoundOutput system;
    return testOutput() ? *testOutput() : system;
}

void setSoundOutputForTests(SoundOutput* output) {
    testOutput() = output;
}

} // namespace velmora
