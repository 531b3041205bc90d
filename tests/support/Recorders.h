#pragma once

#include "alerts/SoundOutput.h"
#include "alerts/SpeechOutput.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

namespace velmora::test {

// Every sound the program asks for: its path and when (ms since the recorder was made); given a list of
// events, also a line "sound <file name>" there, so tests can check sounds and log lines in one order.
class RecordingSoundOutput : public SoundOutput {
public:
    explicit RecordingSoundOutput(QStringList* events = nullptr);
    void play(const QString& path) override;
    int count(const QString& fileName) const;

    struct Played {
        QString path;
        qint64 atMs;
    };
    QList<Played> played;

private:
    QStringList* events;
    QElapsedTimer clock;
};

// Every announcement the program would speak, in order, and nothing spoken; `reason` set: no engine.
class RecordingSpeechOutput : public SpeechOutput {
public:
    explicit RecordingSpeechOutput(QStringList* events = nullptr) : events(events) {}
    QString unavailableReason() override { return reason; }
    void say(const QString& text) override;
    QString reason;
    QStringList said;

private:
    QStringList* events;
};

// Closes and deletes every pop-up note still showing.
void closePopupNotes();

} // namespace velmora::test
