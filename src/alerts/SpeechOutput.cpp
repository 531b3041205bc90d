/*
 * Hands speech to an engine that the speech plug-in makes on first use, or to a test output when
 * one is set.
 */
#include "alerts/SpeechOutput.h"

#include "base/PluginLibraries.h"

#include <memory>

namespace velmora {

namespace {

// The system's voice, from the speech plug-in, loaded with the first question or announcement.
class SystemSpeechOutput : public SpeechOutput {
public:
    QString unavailableReason() override {
        if (SpeechOutput* voice = engine())
            return voice->unavailableReason();
        return QStringLiteral("没有可用的语音引擎（缺少 lib%1.so）").arg(QLatin1StringView(speechPlugin));
    }
    // Without an engine the text is dropped silently; callers learn of this only through
    // unavailableReason.
    void say(const QString& text) override {
        if (SpeechOutput* voice = engine())
            voice->say(text);
    }

private:
    SpeechOutput* engine() {
        // loaded is set before the attempt, so a missing plug-in or entry point is looked up only
        // once, and later calls get nullptr at once.
        if (!loaded) {
            loaded = true;
            if (const auto make = reinterpret_cast<SpeechOutputFactory>(pluginEntry(speechPlugin, speechEntry)))
                voice.reset(make());
        }
        return voice.get();
    }
    bool loaded = false;
    std::unique_ptr<SpeechOutput> voice;
};

SpeechOutput* testOutput = nullptr;

} // namespace

SpeechOutput& speechOutput() {
    static SystemSpeechOutput system;
    return testOutput ? *testOutput : system;
}

void setSpeechOutputForTests(SpeechOutput* output) {
    testOutput = output;
}

} // namespace velmora
