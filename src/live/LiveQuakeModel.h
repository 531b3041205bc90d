#pragma once

#include "live/LiveAlarms.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QVector>

namespace velmora {

class LiveQuakeController;

// What the list and the map show of the quakes.
struct QuakeFilter {
    enum Region { World, ChinaAndAround, NearMe };
    double minMagnitude = 0;
    Region region = World;
    QString search; // part of the place name
    friend bool operator==(const QuakeFilter&, const QuakeFilter&) = default;
};
bool passes(const QuakeFilter& filter, const LiveQuake& quake, const std::optional<Home>& home, double nearKm);

// The agency's web page of one of its reports (the details pane links it).
QString eventPageUrl(const QuakeEvent& report);

// The controller's quakes as a table: 时间 (local), 震级, 参考位置, 深度(km), 来源 and, with a home, 距我(km).
// Newest first unless sorted otherwise; the first 500 rows at once, the rest as the view scrolls.
class LiveQuakeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Magnitude, Place, Depth, Sources, Distance };
    static constexpr int pageRows = 500;

    explicit LiveQuakeModel(LiveQuakeController* controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

    void setFilter(const QuakeFilter& filter);
    QuakeFilter filter() const { return current; }
    int matchCount() const { return int(rows.size()); } // rows that pass the filter, shown or not yet

    qint64 idAt(int row) const;
    int rowOf(qint64 id); // -1 when filtered out; fetches the rows down to it
    // The quakes that pass the filter and happened at or after `since`, for the map.
    QList<const LiveQuake*> quakesSince(const QDateTime& since) const;

    // Rebuilds the rows from the controller's list (after it changed, or a sort or filter).
    void refill();

private:
    void sortRows();

    LiveQuakeController* controller;
    QuakeFilter current;
    int sortColumn = Time;
    Qt::SortOrder sortOrder = Qt::DescendingOrder;
    QVector<int> rows; // indexes into the controller's list
    int shown = 0;
    bool hasHome = false;
};

} // namespace velmora
