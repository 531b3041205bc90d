#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace velmora {

// The top bar every monitor tab shares, over the tab's content group. The controls' object names are in
// the comments.
struct MonitorBar {
    QGroupBox* topBar = nullptr;    // GroupBox5 / GroupBox2 / GroupBox28 / GroupBox6
    QPushButton* refresh = nullptr; // Button_1_Refresh ... Button_Info_Refresh
    QLabel* periodLabel = nullptr;  // Label1 / Label19 / Label2 / Label4
    QComboBox* period = nullptr;    // ComboBox_1_RefreshTime ...
    QCheckBox* monitor = nullptr;   // CheckBox_1_Monitor ...
    QCheckBox* playSound = nullptr; // CheckBox_1_PlaySound ...
    QGroupBox* content = nullptr;   // GroupBox17 / GroupBox15 / GroupBox27 / GroupBox1
};

// The names of one monitor tab's bar.
struct MonitorBarNames {
    const char* topBar;
    const char* refresh;
    const char* periodLabel;
    const char* period;
    const char* periods; // the list's items, separated by spaces
    const char* defaultPeriod;
    const char* monitor;
    const char* playSound;
    const char* content;
};

// Lays out the bar (39 pixels high) over the content group on the sheet; a second button, when given, sits
// beside the refresh button.
MonitorBar buildMonitorBar(QWidget* sheet, const MonitorBarNames& names, QPushButton* secondButton = nullptr);

} // namespace velmora
