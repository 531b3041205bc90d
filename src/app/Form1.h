#pragma once

#include <QMainWindow>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace velmora {

class LazyWebView;
class PictureView;
class RightClickFilter;

// The main window. It builds the widget tree (one function a page, see Form1Layout.cpp) and wires each
// control to its named handler; what a handler does lives in the feature's own folder.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    ~Form1() override;

    QString statusText(int panel) const;
    void setStatusText(const QString& text); // panel 0: the latest message of any feature

    // Handlers, named after their control and event.
    void Timer_SysTemTimer();
    void Button_LoadMbClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout(RightClickFilter* rightClicks);
    QWidget* buildBanner();
    QWidget* buildBottomBar();
    void buildStatusBar();
    QWidget* buildQuakePage(RightClickFilter* rightClicks);
    QWidget* buildNewsPage(RightClickFilter* rightClicks);
    QWidget* buildReferencePage(RightClickFilter* rightClicks);
    QWidget* buildLearningPage();
    QWidget* buildUpdateNotesPage();

    void FormCreate();

public:
    // Controls that handlers and tests reach by name.
    PictureView* Image1 = nullptr;
    QLineEdit* Edit_Ver = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QTabWidget* PageControl5 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QPlainTextEdit* Memo_MonitorLog = nullptr;
    QPlainTextEdit* Memo_WebPageMb = nullptr;
    PictureView* Image_DiCi = nullptr;
    PictureView* Image_HeiZi = nullptr;
    PictureView* Image_FuShe = nullptr;
    LazyWebView* WebBrowser_Info = nullptr;
    LazyWebView* WebBrowser1 = nullptr;
    LazyWebView* WebBrowser2 = nullptr;
    LazyWebView* WebBrowser3 = nullptr;
    QSystemTrayIcon* CoolTrayIcon1 = nullptr;
    QTimer* Timer_SysTem = nullptr;

private:
    QLabel* statusPanels[3] = {};
};

} // namespace velmora
