#pragma once

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

// The controls of the replay tab; object names in the comments.
class PictureView;

struct ReplayControls {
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
    QAction* showChanges = nullptr;     // Action_ShowChanges "标出变化", on Image3's menu: ring what changed
};

} // namespace velmora
