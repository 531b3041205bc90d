#pragma once

#include "app/TodaysSources.h"

#include <QHash>
#include <QMainWindow>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace velmora {

class Channel;
class ChinaMapTab;
class FeedsController;
class RightClickFilter;

// Where the window opens: its client area inside the screen's available area (below a panel, above a
// taskbar) with room for the frame, as large as wanted when it fits, never below its minimum.
QRect windowPlace(const QRect& available, const QSize& wanted, const QSize& minimum);

// The main window: the banner, the main tabs, the bottom bar, the status bar, the monitor log and the tray.
// The features build and own their tabs; the window places them, shows what their channels say (status
// texts, log lines, busy balloons) and builds the pages other than the start page when first shown.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setStatusText(const QString& text); // panel 0: the latest message of any feature
    void appendLog(const QString& line);     // a new last line of Memo_MonitorLog
    void bringToFront(); // shown, restored and raised: from the tray or from behind other windows
    QString clockText() const { return clock; } // of the latest tick, shown in panel 2 while the window is shown
    // Today's sources begin to be read (a few seconds later: the controller waits by itself) and their
    // catalogue opens then; the tabs on them and the live quake tab show what they bring.
    void startTodaysSources();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QWidget* buildBanner();
    QWidget* buildQuakePage();
    QWidget* buildLogTab();
    QWidget* buildBottomBar();
    void buildStatusBar();
    void buildTray();
    void buildSoundButtons();
    void addPageBuiltOnFirstShow(const char* sheet, const QString& caption, void (MainWindow::*build)(QWidget*));
    void buildPageOf(int index);
    void buildNewsPage(QWidget* sheet);
    void buildReferencePage(QWidget* sheet);
    void buildLearningPage(QWidget* sheet);
    void buildUpdateNotesPage(QWidget* sheet);
    void nameControlsForScreenReaders(QWidget* root);

    void showChannel(Channel* channel); // its status texts, log lines and busy balloons
    void start();
    void showClock();
    void showWindow();
    void hideToTray();
    void openUpdateCheck();

    RightClickFilter* rightClicks;
    QTabWidget* PageControl1 = nullptr;
    QHash<QWidget*, void (MainWindow::*)(QWidget*)> pagesToBuild;
    ChinaMapTab* chinaMapTab = nullptr;
    FeedsController* feeds = nullptr; // today's sources, read by the live quake tab and the tabs on them
    SourcedChannels sourced;
    QPlainTextEdit* Memo_MonitorLog = nullptr;
    QLabel* statusPanels[3] = {};
    QString clock;
    QTimer* Timer_SysTem = nullptr;
    QSystemTrayIcon* CoolTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    bool launcherWritten = false;
};

} // namespace velmora
