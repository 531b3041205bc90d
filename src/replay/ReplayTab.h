#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>

class QPushButton;

namespace velmora {

class MonitorWindow;
struct ReplayControls;

// The replay tab: the archived maps of one station and day, listed by number, shown one by one, and
// played as a slide show. The station is the one last chosen (Edit_ID shows it), the browse day comes
// from DateTimePicker1.
class ReplayTab : public QObject {
    Q_OBJECT
public:
    ReplayTab(ReplayControls& controls, MonitorWindow& window, QObject* parent = nullptr);

    // Browsing the archive.
    void ComboBoxClassChange();
    bool FillDayList(const QDate& day, QPushButton* fallback); // false when the day has no folder; sorted
    void Button5Click();
    void Button12Click();
    void Button_PaiXuClick(); // the list is sorted as filled; this sorts it again
    void ListBox_ImagesListClick();

    // The player.
    void Button_1_RPlayClick();
    void Button_1_HistoryPalyClick();
    void Button_1_StopPlayClick();

private:
    bool stationIsJpeg() const;
    QString dayFolder(const QDate& day) const;
    void play(QPushButton* own, const QDate& day);
    void showEntry(int row, const QString& folder, const QString& extension, bool jpeg);
    QImage decodedMap(const QString& path, bool jpeg);

    ReplayControls& controls;
    MonitorWindow& window;
    QString stationNumber = QStringLiteral("1"); // "1", "2" or "3", set by ComboBoxClassChange

    // The map decoded last: the next entry's changes are measured against it without decoding it again.
    struct DecodedMap {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QImage picture;
    } lastDecoded;
};

} // namespace velmora
