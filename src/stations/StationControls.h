#pragma once

#include "ui/MonitorBar.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace velmora {

// The controls of a station tab; object names in the comments.
class PictureView;

struct StationControls : MonitorBar {
    PictureView* map = nullptr;         // Image_1_Map / Image_2_Map / Image_3_Map
    QLineEdit* mapSize1 = nullptr;      // Edit_1_MapSize1: shows the size of the latest download (hidden)
    QLineEdit* mapSize2 = nullptr;      // Edit_1_MapSize2: shows the size of the last archived map (hidden)
    QCheckBox* flag = nullptr;          // CheckBox_1: shows the channel armed (hidden)
    QListWidget* imagesCount = nullptr; // ListBox_1_ImagesCount: scratch list of the day's files (hidden)
    QPushButton* check = nullptr;       // Button_1_Check "验证更新": runs the verification (hidden)
    QCheckBox* showChanges = nullptr;   // CheckBox_1_ShowChanges "标出变化": ring what changed on the map
    QList<QWidget*> overlays;           // shown and hidden together with the map
};

} // namespace velmora
