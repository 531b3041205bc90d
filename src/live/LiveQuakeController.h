#pragma once

#include "base/HostSettings.h"
#include "feeds/PlaceNames.h"
#include "feeds/SourceHealth.h"
#include "live/LiveAlarms.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>

namespace velmora {

class EventCatalogue;
class FeedsController;
struct QuakeEvent;

// The live quake tab's controller, without widgets: the catalogue's quakes of the last 90 days as plain
// values, the alarm rules and the home (kept in the catalogue), an alarm once per quake, and a notice when a
// source turns bad or recovers. It speaks in signals; the alarm itself is the one Velmora has (the sound
// pair, a pop-up note, a tray balloon, a log line, the spoken text when asked for).
class LiveQuakeController : public QObject {
    Q_OBJECT
public:
    explicit LiveQuakeController(FeedsController* feeds, QObject* parent = nullptr);
    ~LiveQuakeController() override;

    const QList<LiveQuake>& quakes() const { return list; } // newest first
    std::optional<LiveQuake> quake(qint64 id) const;
    QList<QuakeEvent> reportsOf(qint64 id) const; // every agency's report, in the catalogue's order
    const PlaceNames& places() const;

    AlarmRules rules() const { return alarmRules; }
    void setRules(const AlarmRules& rules);
    std::optional<Home> home() const { return homePlace; }
    void setHome(const std::optional<Home>& home);

    // Quakes newer than this are new to the user (ringed on the map).
    QDateTime lastLooked() const { return looked; }
    void markLooked(const QDateTime& when);

    void setSpeaking(bool on) { speaking = on; }
    SourceHealth health(Feed feed) const;

    static QString tag() { return QStringLiteral("[实时]"); }
    static QList<Feed> quakeFeeds() { return {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon}; }
    static QString sourceStateText(HealthState state); // "等待首次连接", "正常", "延迟", "停止更新", "无法连接"

Q_SIGNALS:
    void quakesChanged();     // the list changed
    void settingsChanged();   // rules or home
    void healthChanged();     // a source's state
    void logLine(const QString& line);
    void balloonRequested(const QString& title, const QString& text);

private:
    void openCatalogue(int justAdded);
    void take(const QList<qint64>& ids, bool added);
    void drop(const QList<qint64>& ids);
    void noticeSource(Feed feed, HealthState state);
    void raiseAlarm(const QString& text);
    AlarmMemory memoryOf(qint64 id, const LiveQuake* shown, bool added) const;
    void rememberAlarm(qint64 id, double magnitude);
    bool inFirstFilling(const QList<Source>& sources) const;
    LiveQuake liveQuake(const CatalogueEvent& event) const;
    void sortList();

    FeedsController* feeds;
    EventCatalogue* catalogue = nullptr;
    mutable std::unique_ptr<PlaceNames> placeNames;
    QList<LiveQuake> list;
    QHash<qint64, int> rowOf;
    AlarmRules alarmRules = defaultAlarmRules();
    std::optional<Home> homePlace;
    QDateTime looked;
    bool speaking = false;
    bool startedEmpty = false;
    QSet<int> sourcesSeen; // sources whose reports have come since start
    QHash<int, HealthState> noticed;
};

} // namespace velmora
