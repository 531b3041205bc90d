// The audio back end behind SystemSoundOutput, in a library of its own: loaded with the first alarm sound.
#include "alerts/SoundBackEnd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace velmora {

namespace {

// One effect for the whole program, so that a new sound cuts off the one playing.
class EffectBackEnd : public SoundBackEnd {
public:
    explicit EffectBackEnd(std::function<void()> onError) : effect(new QSoundEffect(qApp)) {
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, onError = std::move(onError)] {
            if (effect && effect->status() == QSoundEffect::Error)
                onError();
        });
    }
    ~EffectBackEnd() override {
        delete effect; // already gone when the application went first
    }
    void play(const QString& path) override {
        effect->stop();
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();
    }

private:
    QPointer<QSoundEffect> effect;
};

} // namespace

} // namespace velmora

extern "C" Q_DECL_EXPORT velmora::SoundBackEnd* velmora_create_sound_back_end(std::function<void()> onError) {
    return new velmora::EffectBackEnd(std::move(onError));
}
