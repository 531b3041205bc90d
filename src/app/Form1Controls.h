#pragma once

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace velmora {

class LazyWebView;
class PictureView;

// The controls of the main window, grouped by the tab they live on. The names in the comments are the
// controls' object names; tests and handlers find them there.

// The top bar every monitor tab shares, and its schedule.
struct MonitorBar {
    QGroupBox* topBar = nullptr;    // GroupBox5 / GroupBox2 / GroupBox28 / GroupBox6
    QPushButton* refresh = nullptr; // Button_1_Refresh ... Button_Info_Refresh
    QLabel* periodLabel = nullptr;  // Label1 / Label19 / Label2 / Label4
    QComboBox* period = nullptr;    // ComboBox_1_RefreshTime ...
    QCheckBox* monitor = nullptr;   // CheckBox_1_Monitor ...
    QCheckBox* playSound = nullptr; // CheckBox_1_PlaySound ...
    QGroupBox* content = nullptr;   // GroupBox17 / GroupBox15 / GroupBox27 / GroupBox1
    QTimer* timer = nullptr;        // Timer_1_Refresh ... Timer_Info_Refresh
};

struct StationControls : MonitorBar {
    PictureView* map = nullptr;         // Image_1_Map / Image_2_Map / Image_3_Map
    QLineEdit* mapSize1 = nullptr;      // Edit_1_MapSize1: size of the latest download (hidden)
    QLineEdit* mapSize2 = nullptr;      // Edit_1_MapSize2: size of the last archived map (hidden)
    QCheckBox* flag = nullptr;          // CheckBox_1: armed after the first verification (hidden)
    QListWidget* imagesCount = nullptr; // ListBox_1_ImagesCount: scratch list of the day's files (hidden)
    QPushButton* check = nullptr;       // Button_1_Check "验证更新": the archive operation (hidden)
    QCheckBox* showChanges = nullptr;   // CheckBox_1_ShowChanges "标出变化": ring what changed on the map
    QList<QWidget*> overlays;           // shown and hidden together with the map
};

struct QuickReportControls : MonitorBar {
    QPushButton* chinaSite = nullptr;   // Button4 "中国地震网"
    LazyWebView* browser = nullptr;     // WebBrowser_Info
    QPlainTextEdit* tempHtml = nullptr; // Memo_TempHtml (hidden)
    QLineEdit* mapSize = nullptr;       // Edit_Info_MapSize (hidden)
    QCheckBox* flag = nullptr;          // CheckBox_Info (hidden)
    QLabel* moreRecords = nullptr;      // Label16 "更多的地震记录查询"
};

struct ChinaMapControls {
    QPushButton* refresh = nullptr;         // Button_CEM_Refresh
    LazyWebView* browser = nullptr;         // WebBrowser2
    QPlainTextEdit* pageTemplate = nullptr; // Memo_WebPageMb (hidden)
    QPushButton* loadTemplate = nullptr;    // Button_LoadMb (hidden)
};

struct ReplayControls {
    QComboBox* station = nullptr;       // ComboBoxClass
    QLineEdit* stationId = nullptr;     // Edit_ID (hidden)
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

struct ChartControls {
    PictureView* view = nullptr;    // Image_DiCi / Image_HeiZi / Image_FuShe
    QPushButton* refresh = nullptr; // Button7 / Button8 / Button9
    QLabel* explanation = nullptr;  // Label5 / Label17 / Label18
};

struct WeatherControls {
    LazyWebView* browser = nullptr;       // WebBrowser3
    QPushButton* weatherQuery = nullptr;  // Button6 "中国天气查询"
    QPushButton* cloudPictures = nullptr; // Button10 "中国卫星云图"
};

struct NewsControls {
    LazyWebView* browser = nullptr; // WebBrowser1
    QPushButton* search = nullptr;  // Button3 "查看"
};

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
