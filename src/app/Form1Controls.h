#pragma once

#include "quickreport/QuickReportControls.h"
#include "reference/ReferenceControls.h"
#include "replay/ReplayControls.h"
#include "stations/StationControls.h"

class QAction;
class QMenu;
class QPushButton;

namespace velmora {

// The controls of the main window, grouped by the tab they live on; each feature owns the struct of its
// tab. The names in the comments are the controls' object names.

// The tray menu and the map's picture menu.
struct MenuControls {
    QMenu* trayMenu = nullptr;    // PopupMenu1
    QAction* aboutMe = nullptr;   // Aboutme "检测更新"
    QAction* showMe = nullptr;    // ShowME "显示窗口"
    QAction* hideMe = nullptr;    // HideME "隐藏窗口"
    QAction* closeMe = nullptr;   // CloseMe "退出程序"
    QMenu* pictureMenu = nullptr; // PopupMenu_JieTu
    QAction* saveAs = nullptr;    // N3 "图片另存为"
};

// Hidden buttons that carry the alarm sound pairs.
struct SoundButtons {
    QPushButton* station[3] = {};       // Button_PlaySound1..3
    QPushButton* quickReport = nullptr; // Button_PlaySoundinfo
};

} // namespace velmora
