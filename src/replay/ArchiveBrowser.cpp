// Browsing the archive: the station choice, the day list and the map of the selected entry.
#include "base/Clock.h"
#include "base/DayList.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayTab.h"
#include "ui/ChangeRegions.h"
#include "ui/MessageBoxes.h"
#include "ui/MonitorWindow.h"
#include "ui/PictureView.h"
#include "ui/Pictures.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace velmora {

ReplayTab::ReplayTab(ReplayControls& controls, MonitorWindow& window, QObject* parent)
    : QObject(parent), controls(controls), window(window) {}

bool ReplayTab::stationIsJpeg() const {
    return stationNumber == u"3";
}

QString ReplayTab::dayFolder(const QDate& day) const {
    return TempDir() + stationNumber + u'/' + ArchiveDayKey(day) + u'/';
}

void ReplayTab::ComboBoxClassChange() {
    const QString station = controls.station->currentText();
    if (station == u"国际地震台-联合台")
        stationNumber = QStringLiteral("1");
    if (station == u"国际地震台-美国台")
        stationNumber = QStringLiteral("2");
    if (station == u"国际地震台-欧洲台")
        stationNumber = QStringLiteral("3");
    controls.stationId->setText(stationNumber);
}

bool ReplayTab::FillDayList(const QDate& day, QPushButton* fallback) {
    controls.images->clear();
    controls.images->show();
    const QString folder = dayFolder(day);
    if (!QDir(folder).exists()) {
        MessageBoxes::information(window.boxParent(), QStringLiteral("系统没有该日期震况数据."));
        fallback->setEnabled(true);
        return false;
    }
    controls.images->addItems(archivedMapNames(folder, stationIsJpeg())); // in numeric order
    return true;
}

void ReplayTab::Button5Click() {
    FillDayList(Clock::today(), controls.playToday);
}

void ReplayTab::Button12Click() {
    FillDayList(controls.day->date(), controls.playHistory);
}

void ReplayTab::Button_PaiXuClick() {
    QStringList names;
    for (int i = 0; i < controls.images->count(); ++i)
        names << controls.images->item(i)->text();
    sortNumerically(names);
    for (int i = 0; i < names.size(); ++i)
        controls.images->item(i)->setText(names[i]);
}

// The map the selected entry names, from the picker's day and the current station.
void ReplayTab::ListBox_ImagesListClick() {
    const QListWidgetItem* selected = controls.images->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const bool jpeg = stationIsJpeg();
    showEntry(controls.images->row(selected), dayFolder(controls.day->date()),
              jpeg ? QStringLiteral(".jpg") : QStringLiteral(".gif"), jpeg);
}

// Shows the map a list entry names, with rings around what changed since the entry before it (the first
// entry has none). That earlier map is usually the one decoded last; one that does not decode gives no
// rings and no error, the shown map's own errors are reported.
void ReplayTab::showEntry(int row, const QString& folder, const QString& extension, bool jpeg) {
    QImage before;
    if (row > 0) {
        try {
            before = decodedMap(folder + controls.images->item(row - 1)->text() + extension, jpeg);
        } catch (const VelmoraError&) {
        }
    }
    const QImage map = decodedMap(folder + controls.images->item(row)->text() + extension, jpeg);
    controls.picture->setPicture(map, before.isNull() ? QList<QRect>()
                                                      : changedRegions(before, map).value_or(QList<QRect>()));
}

QImage ReplayTab::decodedMap(const QString& path, bool jpeg) {
    const QFileInfo file(path);
    if (path == lastDecoded.path && file.size() == lastDecoded.size && file.lastModified() == lastDecoded.modified)
        return lastDecoded.picture;
    QImage picture = decodeArchivedMap(path, jpeg);
    lastDecoded = {path, file.lastModified(), file.size(), picture};
    return picture;
}

} // namespace velmora
