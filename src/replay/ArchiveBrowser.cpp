// Browsing the archive: the station choice, the day list and the map of the selected entry.
#include "app/Form1Controls.h"
#include "app/MessageBoxes.h"
#include "app/MonitorWindow.h"
#include "app/PictureView.h"
#include "replay/DayList.h"
#include "replay/ReplayTab.h"
#include "support/Clock.h"
#include "support/Paths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace velmora {

ReplayTab::ReplayTab(ReplayControls& controls, MonitorWindow& window, QObject* parent)
    : QObject(parent), controls(controls), window(window) {}

bool ReplayTab::stationIsJpeg() const {
    return controls.stationId->text() == u"3";
}

QString ReplayTab::dayFolder(const QDate& day) const {
    return TempDir() + controls.stationId->text() + u'/' + ArchiveDayKey(day) + u'/';
}

void ReplayTab::ComboBoxClassChange() {
    const QString station = controls.station->currentText();
    if (station == u"国际地震台-联合台")
        controls.stationId->setText(QStringLiteral("1"));
    if (station == u"国际地震台-美国台")
        controls.stationId->setText(QStringLiteral("2"));
    if (station == u"国际地震台-欧洲台")
        controls.stationId->setText(QStringLiteral("3"));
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
    controls.images->addItems(archivedMapNames(folder, stationIsJpeg()));
    controls.sort->click();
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
    const QString file =
        dayFolder(controls.day->date()) + selected->text() + (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".gif"));
    controls.picture->setPicture(decodeArchivedMap(file, jpeg));
}

} // namespace velmora
