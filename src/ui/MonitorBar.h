#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace velmora {

// The top bar every monitor tab shares, and its schedule. The controls' object names are in the comments;
// tests and handlers find them there.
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

} // namespace velmora
