#include "live/LiveQuakeModel.h"

#include "base/LinkAddresses.h"
#include "live/LiveQuakeController.h"

#include <QColor>
#include <QUrl>
#include <algorithm>

namespace velmora {

namespace {
// China and the seas and lands around it: the region CENC covers.
bool aroundChina(const LiveQuake& q) {
    return q.latitude >= 15 && q.latitude <= 56 && q.longitude >= 70 && q.longitude <= 138;
}

QString sourcesText(const QList<Source>& sources) {
    QStringList names;
    for (Source s : sources)
        names << sourceName(s);
    return names.join(QStringLiteral(", "));
}
} // namespace

QString eventPageUrl(const QuakeEvent& report) {
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(report.id));
    switch (report.source) {
    case Source::Usgs:
        return QStringLiteral("https://earthquake.usgs.gov/earthquakes/eventpage/") + id;
    case Source::Emsc:
        return QStringLiteral("https://www.seismicportal.eu/eventdetails.html?unid=") + id;
    case Source::Cenc:
        return cencReportPage();
    case Source::Geofon:
        return QStringLiteral("https://geofon.gfz.de/eqinfo/event.php?id=") + id;
    }
    return {};
}

bool passes(const QuakeFilter& filter, const LiveQuake& quake, const std::optional<Home>& home, double nearKm) {
    if (filter.minMagnitude > 0 && !(quake.magnitude >= filter.minMagnitude))
        return false;
    if (filter.region == QuakeFilter::ChinaAndAround && !aroundChina(quake))
        return false;
    if (filter.region == QuakeFilter::NearMe && (!home || kmFromHome(quake, *home) > nearKm))
        return false;
    return filter.search.isEmpty() || quake.place.contains(filter.search, Qt::CaseInsensitive);
}

LiveQuakeModel::LiveQuakeModel(LiveQuakeController* controller, QObject* parent)
    : QAbstractTableModel(parent), controller(controller) {
    connect(controller, &LiveQuakeController::quakesChanged, this, &LiveQuakeModel::refill);
    connect(controller, &LiveQuakeController::settingsChanged, this, &LiveQuakeModel::refill);
    refill();
}

int LiveQuakeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown;
}

int LiveQuakeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (hasHome ? 6 : 5);
}

QVariant LiveQuakeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"时间", "震级", "参考位置", "深度(km)", "来源", "距我(km)"};
    return section >= 0 && section < 6 ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant LiveQuakeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown)
        return {};
    const LiveQuake& q = controller->quakes()[rows[index.row()]];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Place || index.column() == Sources ? QVariant()
                                                                    : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    if (role == Qt::UserRole)
        return q.id;
    if (role == Qt::ToolTipRole && index.column() == Place)
        return data(index, Qt::DisplayRole); // the tsunami advice may not fit the column
    if (role == Qt::ForegroundRole && !q.isQuake())
        return QColor(Qt::darkGray); // listed, never alarmed: a blast, a volcanic event…
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Time:
        return q.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Magnitude:
        return q.magnitudeType.isEmpty() ? magnitudeText(q) : magnitudeText(q) + u' ' + q.magnitudeType;
    case Place:
        return q.tsunami ? placeWithKind(q) + QStringLiteral(" · ") + QString::fromUtf8(tsunamiAdvice) : placeWithKind(q);
    case Depth:
        return QString::number(q.depthKm, 'f', 0);
    case Sources:
        return sourcesText(q.sources);
    case Distance:
        return controller->home() ? QString::number(qRound(kmFromHome(q, *controller->home()))) : QString();
    }
    return {};
}

bool LiveQuakeModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown < rows.size();
}

void LiveQuakeModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int more = std::min<int>(pageRows, int(rows.size()) - shown);
    beginInsertRows({}, shown, shown + more - 1);
    shown += more;
    endInsertRows();
}

void LiveQuakeModel::sort(int column, Qt::SortOrder order) {
    sortColumn = column;
    sortOrder = order;
    refill();
}

void LiveQuakeModel::setFilter(const QuakeFilter& filter) {
    if (filter == current)
        return;
    current = filter;
    refill();
}

void LiveQuakeModel::sortRows() {
    const QList<LiveQuake>& list = controller->quakes();
    const std::optional<Home> home = controller->home();
    auto key = [&](const LiveQuake& q) -> double {
        switch (sortColumn) {
        case Magnitude:
            return q.hasMagnitude() ? q.magnitude : -10;
        case Depth:
            return q.depthKm;
        case Distance:
            return home ? kmFromHome(q, *home) : 0;
        default:
            return double(q.time.toMSecsSinceEpoch());
        }
    };
    if (sortColumn == Time && sortOrder == Qt::DescendingOrder)
        return; // the controller's own order
    if (sortColumn == Place || sortColumn == Sources) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const QString x = sortColumn == Place ? list[a].place : sourcesText(list[a].sources);
            const QString y = sortColumn == Place ? list[b].place : sourcesText(list[b].sources);
            return sortOrder == Qt::AscendingOrder ? x < y : y < x;
        });
        return;
    }
    QVector<double> keys(list.size());
    for (int i : std::as_const(rows))
        keys[i] = key(list[i]);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return sortOrder == Qt::AscendingOrder ? keys[a] < keys[b] : keys[b] < keys[a];
    });
}

void LiveQuakeModel::refill() {
    const QList<LiveQuake>& list = controller->quakes();
    const std::optional<Home> home = controller->home();
    double nearKm = 200;
    for (const AlarmRule& r : controller->rules())
        if (r.area == RuleArea::Home)
            nearKm = r.withinKm;
    beginResetModel();
    hasHome = home.has_value();
    rows.clear();
    rows.reserve(list.size());
    for (int i = 0; i < list.size(); ++i)
        if (passes(current, list[i], home, nearKm))
            rows << i;
    sortRows();
    shown = std::min<int>(pageRows, int(rows.size()));
    endResetModel();
}

qint64 LiveQuakeModel::idAt(int row) const {
    return row >= 0 && row < shown ? controller->quakes()[rows[row]].id : 0;
}

int LiveQuakeModel::rowOf(qint64 id) {
    const QList<LiveQuake>& list = controller->quakes();
    for (int r = 0; r < rows.size(); ++r)
        if (list[rows[r]].id == id) {
            while (shown <= r)
                fetchMore({});
            return r;
        }
    return -1;
}

QList<const LiveQuake*> LiveQuakeModel::quakesSince(const QDateTime& since) const {
    QList<const LiveQuake*> found;
    const QList<LiveQuake>& list = controller->quakes();
    for (int i : rows)
        if (list[i].time >= since)
            found << &list[i];
    return found;
}

} // namespace velmora
