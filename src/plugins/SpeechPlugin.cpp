// Spoken announcements through Qt TextToSpeech, in a library of its own: loaded with the first announcement
// or the first question whether one can be spoken.
#include "alerts/SpeechOutput.h"

#include <QLocale>
#include <QTextToSpeech>
#include <memory>

namespace velmora {

namespace {

class SystemVoice final : public SpeechOutput {
public:
    QString unavailableReason() override {
        if (QTextToSpeech::availableEngines().isEmpty())
            return QStringLiteral("没有可用的语音引擎（请安装 qt6-speech-speechd-plugin 和 speech-dispatcher）");
        return {};
    }
    void say(const QString& text) override {
        if (!engine) {
            engine = std::make_unique<QTextToSpeech>();
            const QLocale chinese(QLocale::Chinese, QLocale::China);
            if (engine->availableLocales().contains(chinese))
                engine->setLocale(chinese);
        }
        engine->say(text);
    }

private:
    std::unique_ptr<QTextToSpeech> engine;
};

} // namespace

} // namespace velmora

extern "C" Q_DECL_EXPORT velmora::SpeechOutput* velmora_make_speech() {
    return new velmora::SystemVoice();
}
