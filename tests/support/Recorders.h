#pragma once

#include "alerts/SoundOutput.h"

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

// Closes and deletes every pop-up note still showing.
void closePopupNotes();

} // namespace velmora::test
