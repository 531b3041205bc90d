#include "live/LiveQuakeController.h"

#include "alerts/PopupNote.h"
#include "alerts/SoundPairs.h"
#include "alerts/SpeechOutput.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "feeds/EventCatalogue.h"
#include "feeds/FeedsController.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// The distance to China matters only to a rule for China: beyond its reach, or below its magnitude, it is
// not measured.
struct ChinaReach {
    double km = 0;
    double minMagnitude = std::numeric_limits<double>::infinity();
    bool operator==(const ChinaReach&) const = default;
};
ChinaReach chinaReach(const AlarmRules& rules) {
    ChinaReach reach;
    for (const AlarmRule& r : rules)
        if (r.area == RuleArea::China) {
            reach.km = std::max(reach.km, r.withinKm);
            reach.minMagnitude = std::min(reach.minMagnitude, r.minMagnitude);
        }
    return reach;
}
const QString rulesKey = QStringLiteral("live/rules");
const QString homeKey = QStringLiteral("live/home");
const QString lookedKey = QStringLiteral("live/looked");

QString alarmKey(const QuakeEvent& report, const QString& id) {
    return QStringLiteral("live/alarm/%1/%2").arg(int(report.source)).arg(id);
}

// Every id a report has been known by: a CENC formal report carries its automatic report's id, so the
// alarm given for the automatic one is found again.
QStringList idsOf(const QuakeEvent& report) {
    QStringList ids = report.ids;
    if (!ids.contains(report.id))
        ids.prepend(report.id);
    return ids;
}

QString agoText(const QDateTime& when, const QDateTime& now) {
    if (!when.isValid())
        return QStringLiteral("从未");
    const qint64 minutes = when.secsTo(now) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 分钟前").arg(std::max<qint64>(0, minutes));
    if (minutes < 48 * 60)
        return QStringLiteral("%1 小时前").arg(minutes / 60);
    return QStringLiteral("%1 天前").arg(minutes / (24 * 60));
}

} // namespace

LiveQuakeController::LiveQuakeController(FeedsController* feeds, QObject* parent) : QObject(parent), feeds(feeds) {
    if (!feeds)
        return;
    connect(feeds, &FeedsController::catalogueOpened, this, [this] { openCatalogue(0); });
    connect(feeds, &FeedsController::eventsAdded, this, [this](const QList<qint64>& ids) { take(ids, true); });
    connect(feeds, &FeedsController::eventsUpdated, this, [this](const QList<qint64>& ids) { take(ids, false); });
    connect(feeds, &FeedsController::eventsDeleted, this, &LiveQuakeController::drop);
    connect(feeds, &FeedsController::sourceHealthChanged, this, &LiveQuakeController::noticeSource);
    connect(feeds, &FeedsController::readingFromChanged, this, &LiveQuakeController::healthChanged); // its name
    if (feeds->catalogue())
        openCatalogue(0);
}

LiveQuakeController::~LiveQuakeController() = default;

const PlaceNames& LiveQuakeController::places() const {
    if (!placeNames)
        placeNames = std::make_unique<PlaceNames>(PlaceNames::load(inDataDir(u"data/places.json")));
    return *placeNames;
}

LiveQuake LiveQuakeController::liveQuake(const CatalogueEvent& event) const {
    const QuakeEvent& e = event.preferred;
    const ChinaReach reach = chinaReach(alarmRules);
    const bool measured = e.hasMagnitude() && e.magnitude >= reach.minMagnitude;
    return liveQuakeFrom(event, measured ? places().kmFromChina(e.latitude, e.longitude, reach.km)
                                         : std::numeric_limits<double>::infinity());
}

// The catalogue is read once, when it opens (or with the first news, which it then already holds).
void LiveQuakeController::openCatalogue(int justAdded) {
    if (catalogue || !feeds->catalogue())
        return;
    catalogue = feeds->catalogue();
    startedEmpty = catalogue->eventCount() == justAdded;
    if (const QString text = catalogue->note(rulesKey); !text.isEmpty())
        alarmRules = alarmRulesFrom(text);
    else
        catalogue->setNote(rulesKey, alarmRulesText(alarmRules)); // chosen before it opened, or the defaults
    if (const QString text = catalogue->note(homeKey); !text.isEmpty())
        homePlace = homeFrom(text);
    else if (homePlace)
        catalogue->setNote(homeKey, homeText(homePlace));
    if (const QString text = catalogue->note(lookedKey); !text.isEmpty())
        looked = QDateTime::fromMSecsSinceEpoch(text.toLongLong(), Qt::UTC);
    const QDateTime since = Clock::now().toUTC().addDays(-EventCatalogue::keepDays);
    list.clear();
    for (const CatalogueEvent& e : catalogue->allEvents())
        if (!e.deleted && e.preferred.time >= since)
            list << liveQuake(e);
    sortList();
    Q_EMIT settingsChanged();
    Q_EMIT quakesChanged();
}

void LiveQuakeController::sortList() {
    std::stable_sort(list.begin(), list.end(), [](const LiveQuake& a, const LiveQuake& b) { return a.time > b.time; });
    rowOf.clear();
    rowOf.reserve(list.size());
    for (int i = 0; i < list.size(); ++i)
        rowOf.insert(list[i].id, i);
}

std::optional<LiveQuake> LiveQuakeController::quake(qint64 id) const {
    const auto it = rowOf.constFind(id);
    if (it == rowOf.cend())
        return std::nullopt;
    return list[*it];
}

QList<QuakeEvent> LiveQuakeController::reportsOf(qint64 id) const {
    return catalogue ? catalogue->reportsOf(id) : QList<QuakeEvent>();
}

// A quake alarmed once is known by every agency's report of it, so that neither a second agency, nor a merge
// of two events, nor a restart alarms for it again.
AlarmMemory LiveQuakeController::memoryOf(qint64 id, const LiveQuake* shown, bool added) const {
    AlarmMemory memory;
    bool alarmed = false;
    double alarmedMagnitude = -1;
    for (const QuakeEvent& report : catalogue->reportsOf(id))
        for (const QString& reportId : idsOf(report)) {
            const QString note = catalogue->note(alarmKey(report, reportId));
            if (!note.isEmpty()) {
                alarmed = true;
                alarmedMagnitude = std::max(alarmedMagnitude, note.toDouble());
            }
        }
    if (alarmed)
        return {AlarmMemory::Alarmed, alarmedMagnitude, false};
    if (shown && !added)
        return {AlarmMemory::Seen, shown->magnitude, false};
    QList<Source> sources;
    for (const QuakeEvent& report : catalogue->reportsOf(id))
        sources << report.source;
    memory.firstFilling = inFirstFilling(sources);
    return memory;
}

// The first answer of each source to an empty catalogue brings its backlog of days.
bool LiveQuakeController::inFirstFilling(const QList<Source>& sources) const {
    if (!startedEmpty)
        return false;
    for (Feed feed : quakeFeeds()) {
        const Source s = sourceOfFeed(feed);
        if (sources.contains(s) && (!sourcesSeen.contains(int(s)) || !feeds->health(feed).lastSuccess.isValid()))
            return true;
    }
    return false;
}

void LiveQuakeController::rememberAlarm(qint64 id, double magnitude) {
    for (const QuakeEvent& report : catalogue->reportsOf(id))
        catalogue->setNote(alarmKey(report, report.id), QString::number(magnitude, 'f', 2));
}

void LiveQuakeController::take(const QList<qint64>& ids, bool added) {
    openCatalogue(added ? int(ids.size()) : -1);
    if (!catalogue)
        return;
    const QDateTime now = Clock::now().toUTC();
    const QDateTime since = now.addDays(-EventCatalogue::keepDays);
    QSet<int> batchSources;
    for (qint64 id : ids) {
        const std::optional<CatalogueEvent> event = catalogue->event(id);
        if (!event)
            continue;
        const LiveQuake quake = liveQuake(*event);
        const auto row = rowOf.constFind(id);
        const LiveQuake* shown = row == rowOf.cend() ? nullptr : &list[*row];
        for (Source s : event->sources)
            batchSources.insert(int(s));
        const AlarmMemory memory = memoryOf(id, shown, added);
        if (const std::optional<QString> text = alarmFor(quake, memory, alarmRules, homePlace, now)) {
            rememberAlarm(id, quake.magnitude);
            raiseAlarm(*text);
        }
        if (shown)
            list[*row] = quake;
        else if (quake.time >= since && !quake.deleted)
            list << quake;
    }
    sourcesSeen.unite(batchSources);
    sortList();
    Q_EMIT quakesChanged();
}

void LiveQuakeController::drop(const QList<qint64>& ids) {
    if (!catalogue)
        return;
    bool changed = false;
    for (qint64 id : ids) {
        const auto row = rowOf.constFind(id);
        if (row == rowOf.cend())
            continue;
        // Merged into another event: it lives on there, without a word.
        if (const std::optional<CatalogueEvent> event = catalogue->event(id); event && event->deleted)
            Q_EMIT logLine(tag() + QStringLiteral("地震已被删除：") + quakeInWords(list[*row], homePlace)
                           + Clock::clockText(Clock::now()));
        list.removeAt(*row);
        rowOf.clear();
        for (int i = 0; i < list.size(); ++i)
            rowOf.insert(list[i].id, i);
        changed = true;
    }
    if (changed)
        Q_EMIT quakesChanged();
}

void LiveQuakeController::raiseAlarm(const QString& text) {
    Q_EMIT logLine(tag() + QStringLiteral("地震提醒：") + text + Clock::clockText(Clock::now()));
    showPopupNote(QStringLiteral("地震提醒:"), text);
    Q_EMIT balloonRequested(QStringLiteral("地震提醒"), text);
    playSoundPair(SoundPair::QuickReport, this, [this, text] {
        if (speaking && speechOutput().unavailableReason().isEmpty())
            speechOutput().say(text);
    });
}

QString LiveQuakeController::sourceStateText(HealthState state) {
    switch (state) {
    case HealthState::Waiting:
        return QStringLiteral("等待首次连接");
    case HealthState::Ok:
        return QStringLiteral("正常");
    case HealthState::Late:
        return QStringLiteral("延迟");
    case HealthState::Stale:
        return QStringLiteral("停止更新");
    case HealthState::Down:
        return QStringLiteral("无法连接");
    }
    return {};
}

SourceHealth LiveQuakeController::health(Feed feed) const {
    return feeds ? feeds->health(feed) : SourceHealth();
}

void LiveQuakeController::noticeSource(Feed feed, HealthState state) {
    if (feed == Feed::SpaceWeather)
        return;
    Q_EMIT healthChanged();
    const HealthState before = noticed.value(int(feed), HealthState::Waiting);
    if (state == before)
        return;
    noticed.insert(int(feed), state);
    // A first answer is no recovery.
    if (state == HealthState::Waiting || (state == HealthState::Ok && before == HealthState::Waiting))
        return;
    const SourceHealth h = health(feed);
    const QDateTime now = Clock::now().toUTC();
    const QString name = sourceName(sourceOfFeed(feed));
    QString text;
    switch (state) {
    case HealthState::Waiting:
        break;
    case HealthState::Ok:
        text = QStringLiteral("数据源 %1 已恢复").arg(name);
        break;
    case HealthState::Late:
        text = QStringLiteral("数据源 %1 更新延迟，最后一次成功在 %2").arg(name, agoText(h.lastSuccess, now));
        break;
    case HealthState::Stale:
        text = QStringLiteral("数据源 %1 已停止更新，最新地震在 %2").arg(name, agoText(h.newestEvent, now));
        break;
    case HealthState::Down:
        text = QStringLiteral("数据源 %1 无法连接（%2）").arg(name, h.lastErrorText);
        break;
    }
    Q_EMIT logLine(tag() + text + Clock::clockText(Clock::now()));
    Q_EMIT balloonRequested(QStringLiteral("数据源"), text);
}

void LiveQuakeController::setRules(const AlarmRules& rules) {
    if (rules == alarmRules)
        return;
    const bool chinaChanged = !(chinaReach(rules) == chinaReach(alarmRules));
    alarmRules = rules;
    if (chinaChanged) {
        const ChinaReach reach = chinaReach(rules);
        for (LiveQuake& q : list)
            q.kmFromChina = q.magnitude >= reach.minMagnitude ? places().kmFromChina(q.latitude, q.longitude, reach.km)
                                                              : std::numeric_limits<double>::infinity();
    }
    if (catalogue)
        catalogue->setNote(rulesKey, alarmRulesText(rules));
    Q_EMIT settingsChanged();
}

void LiveQuakeController::setHome(const std::optional<Home>& home) {
    if (home == homePlace)
        return;
    homePlace = home;
    if (catalogue)
        catalogue->setNote(homeKey, homeText(home));
    Q_EMIT settingsChanged();
}

void LiveQuakeController::markLooked(const QDateTime& when) {
    looked = when.toUTC();
    if (catalogue)
        catalogue->setNote(lookedKey, QString::number(looked.toMSecsSinceEpoch()));
}

} // namespace velmora
