#pragma once

#include "ui/MonitorBar.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

// The controls of the quick-report tab and the China map tab; object names in the comments.
class LazyWebView;

struct QuickReportControls : MonitorBar {
    QPushButton* chinaSite = nullptr;   // Button4 "中国地震网"
    LazyWebView* browser = nullptr;     // WebBrowser_Info
    QPlainTextEdit* tempHtml = nullptr; // Memo_TempHtml (hidden)
    QLineEdit* mapSize = nullptr;       // Edit_Info_MapSize (hidden): shows the signature
    QCheckBox* flag = nullptr;          // CheckBox_Info (hidden): shows the baseline taken
    QLabel* moreRecords = nullptr;      // Label16 "更多的地震记录查询"
};

struct ChinaMapControls {
    QPushButton* refresh = nullptr;         // Button_CEM_Refresh
    LazyWebView* browser = nullptr;         // WebBrowser2
    QPlainTextEdit* pageTemplate = nullptr; // Memo_WebPageMb (hidden)
    QPushButton* loadTemplate = nullptr;    // Button_LoadMb (hidden)
};

} // namespace velmora
