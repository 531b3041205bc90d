#include "alerts/SoundOutput.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace velmora {

void SystemSoundOutput::play(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        alert();
        return;
    }
    QSoundEffect* sound = effect();
    sound->stop();
    sound->setSource(QUrl::fromLocalFile(path));
    sound->play();
}

SystemSoundOutput::~SystemSoundOutput() {
    delete soundEffect; // already gone when the application went first
}

void SystemSoundOutput::alert() {
    QApplication::beep();
}

// One effect for the whole program, so that a new sound cuts off the one playing. Made on first use: the
// audio back end costs nothing until an alarm sounds.
QSoundEffect* SystemSoundOutput::effect() {
    if (!soundEffect) {
        soundEffect = new QSoundEffect(qApp);
        QObject::connect(soundEffect, &QSoundEffect::statusChanged, soundEffect, [this] {
            if (soundEffect && soundEffect->status() == QSoundEffect::Error)
                alert();
        });
    }
    return soundEffect;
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
