#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>

class QPushButton;

namespace velmora {

class MonitorWindow;
struct ReplayControls;

// The replay tab: the archived maps of one station and day, listed by number, shown one by one, and
// played as a slide show. The station comes from Edit_ID, the browse day from DateTimePicker1.
class ReplayTab : public QObject {
    Q_OBJECT
public:
    ReplayTab(ReplayControls& controls, MonitorWindow& window, QObject* parent = nullptr);

    // Browsing the archive.
    void ComboBoxClassChange();
    bool FillDayList(const QDate& day, QPushButton* fallback); // false when the day has no folder
    void Button5Click();
    void Button12Click();
    void Button_PaiXuClick();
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

    // The map decoded last: the next entry's changes are measured against it without decoding it again.
    struct DecodedMap {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QImage picture;
    } lastDecoded;
};

} // namespace velmora
