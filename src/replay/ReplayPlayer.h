#pragma once

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>

namespace velmora {

// The archive's browser and slide-show player, without widgets: the chosen station, the listed day's
// entries, the player's state and its stop request are its own values; the replay tab calls in and shows
// what it signals.
class ReplayPlayer : public QObject {
    Q_OBJECT
public:
    explicit ReplayPlayer(QObject* parent = nullptr);

    void chooseStation(int index); // 0, 1, 2: stations 1 to 3
    void setSpeed(int tenthsOfASecond) { speed = tenthsOfASecond; }

    // Lists the day's archived maps of the station, in numeric order; false (with the box) when the day has
    // no folder.
    bool listDay(const QDate& day);
    void sortEntries(); // they are sorted as listed; this sorts them again
    // The map an entry names, from the day and the current station, with the rings of what changed since
    // the entry before it.
    void showEntry(int row, const QDate& day);

    // Lists the day, then shows its entries one by one, each for the chosen speed, until the last or a stop.
    void play(const QDate& day);
    void stop() { stopRequested = true; }
    bool isPlaying() const { return playing; }

    const QStringList& entries() const { return dayEntries; }
    int station() const { return stationNumber; }

Q_SIGNALS:
    void stationChosen(int number);
    void entriesListed(const QStringList& entries);
    void mapReady(const QImage& map, const QList<QRect>& changes);
    void playingChanged(bool playing);

private:
    QString dayFolder(const QDate& day) const;
    QString extension() const;
    void showFrame(int row, const QDate& day);
    void playFrame(int row);
    void setPlaying(bool on);
    QImage decodedMap(const QString& path);

    int stationNumber = 1;
    int speed = 1;
    QStringList dayEntries;
    bool playing = false;
    QDate playingDay;
    qsizetype frames = 0; // of the running replay
    bool stopRequested = false;

    // The map decoded last: the next entry's changes are measured against it without decoding it again.
    struct DecodedMap {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QImage picture;
    } lastDecoded;
};

} // namespace velmora
