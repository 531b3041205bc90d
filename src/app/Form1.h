#pragma once

#include "app/Form1Controls.h"
#include "ui/MonitorWindow.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QFileDialog;
class QSystemTrayIcon;
class QTabWidget;

namespace velmora {

class ChinaMapPage;
class Form2;
class QuickReportChannel;
class ReplayTab;
class SpaceWeatherChart;
class RightClickFilter;
class StationChannel;

// The main window. It builds the widget tree (one function a region or page, in the Form1*Pages.cpp files)
// and wires each control to its named handler; what a handler does lives in the feature's own folder. Only
// the monitor-window interface is public: everything else, tests included, reaches a control by its object name.
class Form1 : public QMainWindow, public MonitorWindow {
    Q_OBJECT
public:
    explicit Form1(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    ~Form1() override;

    void setStatusText(const QString& text) override; // panel 0: the latest message of any feature
    QString clockText() const override;               // panel 2
    void appendLog(const QString& line) override;     // a new last line of Memo_MonitorLog
    QSystemTrayIcon* trayIcon() const override { return CoolTrayIcon1; }
    QWidget* boxParent() override { return this; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Handlers, named after their control and event.
    void Timer_SysTemTimer();

    // Tray icon and window visibility.
    void CoolTrayIcon1Click();
    void ShowMEClick();
    void HideMEClick();
    void Button1Click();
    void CloseMeClick();

    // Links and the update check.
    void AboutmeClick();
    void Image1Click();
    void Label6Click();
    void Button2Click();
    void Button11Click();
    void Label7Click();
    void Label10Click();
    void Label11Click();
    void Label12Click();
    void Label13Click();
    void Label14Click();
    void Label15Click();
    void Label16Click();
    void Label20Click();
    void Button4Click();

    // Station monitoring (the channels' own handlers are wired in Form1Stations.cpp).
    void Button_Button_1_BigMapClick();
    void N3Click();

    // Browser pages.
    void Button6Click();
    void Button10Click();
    void Button3Click();

    // Alarm sound pairs.
    void Button_PlaySound1Click();
    void Button_PlaySound2Click();
    void Button_PlaySound3Click();
    void Button_PlaySoundinfoClick();

    // Window level.
    PictureView* Image1 = nullptr;
    QLineEdit* Edit_Ver = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl3 = nullptr; // 全球地震查询
    QTabWidget* PageControl5 = nullptr; // 辅助参考数据
    QTabWidget* PageControl2 = nullptr; // 地震知识学习
    QTabWidget* PageControl4 = nullptr; // 全球地震带分布
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label20 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

    // The monitor tabs and what lives beside them.
    StationControls station[3];
    QPushButton* Button_Button_1_BigMap = nullptr;
    QuickReportControls info;
    ChinaMapControls chinaMap;
    ReplayControls replay;
    QPlainTextEdit* Memo_MonitorLog = nullptr;

    NewsControls news;
    ChartControls charts[3]; // 地球地磁, 太阳黑子, 太阳活动水平
    WeatherControls weather;

    // Learning texts and pictures, and the update notes.
    struct {
        QPlainTextEdit *Memo6 = nullptr, *Memo1 = nullptr, *Memo7 = nullptr, *Memo2 = nullptr, *Memo8 = nullptr,
                       *Memo9 = nullptr, *Memo3 = nullptr;
        PictureView *Image9 = nullptr, *Image10 = nullptr, *Image5 = nullptr, *Image4 = nullptr, *Image6 = nullptr,
                    *Image7 = nullptr;
    } learning;
    QList<QLabel*> updateLinks; // Label14, Label15, Label10, Label11, Label12, Label13
    QPlainTextEdit* Memo5 = nullptr;

    // The three station channels and the enlarged map window.
    StationChannel* stationChannels[3] = {};
    Form2* bigMap = nullptr;
    QuickReportChannel* quickReports = nullptr;
    ChinaMapPage* chinaMapPage = nullptr;
    ReplayTab* replayTab = nullptr;
    SpaceWeatherChart* spaceWeatherCharts[3] = {};

    // Non-visual components.
    MenuControls menus;
    SoundButtons sounds;
    QFileDialog* savePictureDialog(); // SavePictureDialog1
    QSystemTrayIcon* CoolTrayIcon1 = nullptr;
    QTimer* Timer_SysTem = nullptr;

    void buildLayout(RightClickFilter* rightClicks);
    QWidget* buildBanner();
    QWidget* buildBottomBar();
    void buildStatusBar();
    void buildComponents();
    void nameControlsForScreenReaders(QWidget* root);
    void wireShellHandlers();
    void wireUpdateNoteLinks();
    void wireStationHandlers();
    void wireReportHandlers();
    void wireReplayHandlers();
    void wireReferenceHandlers();
    void wireNewsHandlers();
    void openLinkOf(const char* control);

    QWidget* buildQuakePage(RightClickFilter* rightClicks);
    QWidget* buildStationTab(int index);
    QWidget* buildQuickReportTab(RightClickFilter* rightClicks);
    QWidget* buildChinaMapTab(RightClickFilter* rightClicks);
    QWidget* buildReplayTab();
    QWidget* buildLogTab();

    // A main page other than the start page is an empty sheet until its tab is first shown: then it is
    // built, wired and filled, which keeps its pictures, texts and widgets out of the start-up.
    void addPageBuiltOnFirstShow(const char* sheet, const QString& caption, void (Form1::*build)(QWidget*));
    void buildPageOf(int index);
    void buildNewsPage(QWidget* sheet);
    void buildReferencePage(QWidget* sheet);
    void buildLearningPage(QWidget* sheet);
    void buildUpdateNotesPage(QWidget* sheet);
    QHash<QWidget*, void (Form1::*)(QWidget*)> pagesToBuild;
    RightClickFilter* rightClickFilter = nullptr; // for the browser views of the pages built later

    void FormCreate();

    QLabel* statusPanels[3] = {};
    QString clock; // the clock text of the latest tick, shown in panel 2 while the window is shown
    bool launcherWritten = false;
    QFileDialog* SavePictureDialog1 = nullptr;
};

} // namespace velmora
