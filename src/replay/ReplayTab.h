#pragma once

#include "ui/BuiltWhenShown.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class PictureView;
class ReplayPlayer;

// The replay tab: the archived maps of one station and day, listed by number, shown one by one, and played
// as a slide show. It owns its player from the start, builds its controls when first shown, and shows what
// the player signals.
class ReplayTab : public BuiltWhenShown {
    Q_OBJECT
public:
    explicit ReplayTab(QWidget* parent = nullptr);
    ReplayPlayer* player() const { return replay; }

protected:
    void buildContent() override;

private:
    void buildControls();
    void bindPlayer();
    void showEntries(const QStringList& entries);
    void showSelectedEntry();
    void playDay(QPushButton* button, const QDate& day);
    void showPlaying(bool playing);

    ReplayPlayer* replay = nullptr;
    QPushButton* playingButton = nullptr; // the play button of the running replay

    struct Controls {
        QComboBox* station = nullptr;       // ComboBoxClass
        QLineEdit* stationId = nullptr;     // Edit_ID (hidden): shows the chosen station
        QComboBox* speed = nullptr;         // ComboBox_PlaySD
        QPushButton* playToday = nullptr;   // Button_1_RPlay
        QPushButton* listToday = nullptr;   // Button5 "刷"
        QDateEdit* day = nullptr;           // DateTimePicker1
        QPushButton* playHistory = nullptr; // Button_1_HistoryPaly
        QPushButton* listDay = nullptr;     // Button12 "刷"
        QPushButton* stop = nullptr;        // Button_1_StopPlay
        PictureView* picture = nullptr;     // Image3
        QListWidget* images = nullptr;      // ListBox_ImagesList
        QPushButton* sort = nullptr;        // Button_PaiXu (hidden)
        QAction* showChanges = nullptr;     // Action_ShowChanges "标出变化", on Image3's menu
    } c;
};

} // namespace velmora
