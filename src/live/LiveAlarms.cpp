#include "live/LiveAlarms.h"

#include "feeds/EventCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace velmora {

LiveQuake liveQuakeFrom(const CatalogueEvent& event, double kmFromChina) {
    const QuakeEvent& e = event.preferred;
    LiveQuake q;
    q.id = event.id;
    q.time = e.time;
    q.latitude = e.latitude;
    q.longitude = e.longitude;
    q.depthKm = e.depthKm;
    q.magnitude = e.magnitude;
    q.magnitudeType = e.magnitudeType;
    q.place = event.placeZh.isEmpty() ? e.place : event.placeZh;
    q.sources = event.sources;
    q.updated = e.updated;
    q.deleted = event.deleted;
    q.kmFromChina = kmFromChina;
    q.kind = eventKindOf(e);
    q.tsunami = event.tsunami;
    return q;
}

AlarmRules defaultAlarmRules() {
    return {{RuleArea::Anywhere, 6.0, 0}, {RuleArea::China, 4.5, 300}, {RuleArea::Home, 3.0, 200}};
}

double kmFromHome(const LiveQuake& quake, const Home& home) {
    return distanceKm(quake.latitude, quake.longitude, home.latitude, home.longitude);
}

bool ruleApplies(const AlarmRule& rule, const LiveQuake& quake, const std::optional<Home>& home) {
    switch (rule.area) {
    case RuleArea::Anywhere:
        return true;
    case RuleArea::China:
        return quake.kmFromChina <= rule.withinKm;
    case RuleArea::Home:
        return home && kmFromHome(quake, *home) <= rule.withinKm;
    }
    return false;
}

std::optional<QString> alarmFor(const LiveQuake& quake, const AlarmMemory& previous, const AlarmRules& rules,
                                const std::optional<Home>& home, const QDateTime& now) {
    if (quake.deleted || !quake.hasMagnitude() || !quake.isQuake())
        return std::nullopt;
    bool meets = false, crossed = false;
    for (const AlarmRule& rule : rules) {
        if (quake.magnitude < rule.minMagnitude || !ruleApplies(rule, quake, home))
            continue;
        meets = true;
        // A magnitude not known before never met the threshold.
        if (!(previous.magnitude >= rule.minMagnitude))
            crossed = true;
    }
    if (!meets)
        return std::nullopt;
    const QString advice = quake.tsunami ? u' ' + QString::fromUtf8(tsunamiAdvice) : QString();
    if (previous.kind == AlarmMemory::New) {
        if (previous.firstFilling && quake.time.msecsTo(now) > firstFillingQuietMs)
            return std::nullopt;
        return quakeInWords(quake, home) + advice;
    }
    if (!crossed)
        return std::nullopt;
    return QStringLiteral("更新：") + quakeInWords(quake, home) + advice;
}

QString placeWithKind(const LiveQuake& quake) {
    if (quake.isQuake())
        return quake.place;
    const QString kind = eventKindName(quake.kind);
    if (quake.kind == EventKind::Explosion && quake.place.contains(QStringLiteral("疑爆")))
        return quake.place;
    if (quake.place.contains(kind))
        return quake.place;
    return quake.place + QStringLiteral("（%1）").arg(kind);
}

QList<std::pair<QString, QString>> tsunamiCentres() {
    return {{QStringLiteral("自然资源部海啸预警中心"), QStringLiteral("https://www.nmefc.cn/")},
            {QStringLiteral("美国太平洋海啸预警中心"), QStringLiteral("https://www.tsunami.gov/")},
            {QStringLiteral("日本气象厅海啸信息"), QStringLiteral("https://www.jma.go.jp/bosai/map.html#contents=tsunami")}};
}

QString magnitudeText(const LiveQuake& quake) {
    return quake.hasMagnitude() ? QString::number(quake.magnitude, 'f', 1) : QStringLiteral("—");
}

QString quakeInWords(const LiveQuake& quake, const std::optional<Home>& home) {
    QString text = QStringLiteral("M%1 %2 深度%3公里 %4")
                       .arg(magnitudeText(quake), quake.place.isEmpty() ? QStringLiteral("未知地点") : quake.place)
                       .arg(qRound(quake.depthKm))
                       .arg(quake.time.toLocalTime().toString(QStringLiteral("HH:mm")));
    if (home)
        text += QStringLiteral(" 距我%1公里").arg(qRound(kmFromHome(quake, *home)));
    return text;
}

namespace {
const char* const areaKeys[] = {"anywhere", "china", "home"};
}

QString alarmRulesText(const AlarmRules& rules) {
    QJsonArray list;
    for (const AlarmRule& r : rules)
        list.append(QJsonObject{{QStringLiteral("area"), QString::fromLatin1(areaKeys[int(r.area)])},
                                {QStringLiteral("mag"), r.minMagnitude},
                                {QStringLiteral("km"), r.withinKm}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

AlarmRules alarmRulesFrom(const QString& text) {
    const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).array();
    AlarmRules rules = defaultAlarmRules();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        for (AlarmRule& r : rules)
            if (o.value(QStringLiteral("area")).toString() == QLatin1StringView(areaKeys[int(r.area)])) {
                r.minMagnitude = o.value(QStringLiteral("mag")).toDouble(r.minMagnitude);
                r.withinKm = o.value(QStringLiteral("km")).toDouble(r.withinKm);
            }
    }
    return rules;
}

QString homeText(const std::optional<Home>& home) {
    if (!home)
        return {};
    const QJsonObject o{{QStringLiteral("name"), home->name},
                        {QStringLiteral("lat"), home->latitude},
                        {QStringLiteral("lon"), home->longitude}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<Home> homeFrom(const QString& text) {
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    if (!o.contains(QStringLiteral("lat")) || !o.contains(QStringLiteral("lon")))
        return std::nullopt;
    return Home{o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("lat")).toDouble(),
                o.value(QStringLiteral("lon")).toDouble()};
}

} // namespace velmora
