#include "app/Form1.h"

#include "alerts/TrayBalloon.h"
#include "base/Clock.h"
#include "base/DesktopShortcut.h"
#include "base/Paths.h"
#include "reference/ChartCache.h"
#include "stations/Form2.h"
#include "ui/Handlers.h"
#include "ui/PictureView.h"
#include "ui/WindowLook.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

// The pictures are compiled into the static app library, whose resource initialiser the linker would
// otherwise leave out; Q_INIT_RESOURCE must be called outside any namespace.
static void initialisePictures() {
    Q_INIT_RESOURCE(resources);
}

namespace velmora {

namespace {
// The look is the application's before the window's first widget exists, so that every widget, the status
// bar included, starts with the one face and nothing is laid out twice.
QWidget* withWindowLook(QWidget* parent) {
    initialisePictures();
    applyWindowLook();
    return parent;
}
} // namespace

Form1::Form1(RightClickFilter* rightClicks, QWidget* parent) : QMainWindow(withWindowLook(parent)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(QIcon(QStringLiteral(":/velmora/icon.png")));
    resize(843, 732);
    setMinimumSize(843, 718);
    rightClickFilter = rightClicks;
    buildLayout(rightClicks);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    setErrorBoxWindow(this);
    onSignal(Timer_SysTem, &QTimer::timeout, this, [this] { Timer_SysTemTimer(); });
    wireShellHandlers();
    wireStationHandlers();
    wireReportHandlers();
    wireReplayHandlers();
    Timer_SysTem->start();

    // An error that escapes the start-up steps ends them early; the window still opens.
    runHandler([this] { FormCreate(); });
}

Form1::~Form1() {
    delete bigMap;
    setBaseDir(QString());
}

void Form1::FormCreate() {
    replay.day->setDate(Clock::today());
    setWindowTitle(windowTitle() + Edit_Ver->text());
    setBaseDir(prepareWorkingFolder());

    CoolTrayIcon1->setToolTip(windowTitle());
    CoolTrayIcon1->setIcon(windowIcon());
    // Shown whether or not a notification area exists yet: one that starts after the program (a common
    // order at login) docks the icon when it comes up.
    CoolTrayIcon1->show();

    QDir().mkpath(TempDir());
    // The browser views are silent and filter right clicks from the moment each is made (LazyWebView).

    chinaMap.loadTemplate->click();

    setStatusText(QStringLiteral("Velmora不是预测软件仅供参考和学习."));
}

// The clock text is kept every tick; the panel shows it only while the window is shown, so that a window
// hidden in the tray all day neither lays out nor paints its status bar.
void Form1::Timer_SysTemTimer() {
    clock = Clock::clockText(Clock::now());
    if (isVisible())
        statusPanels[2]->setText(clock);
}

void Form1::setStatusText(const QString& text) {
    statusPanels[0]->setText(text);
}

QString Form1::clockText() const {
    return clock;
}

void Form1::appendLog(const QString& line) {
    Memo_MonitorLog->appendPlainText(line);
}

void Form1::showEvent(QShowEvent* event) {
    statusPanels[2]->setText(clock); // current the moment the window is back
    QMainWindow::showEvent(event);
    if (!launcherWritten) {
        // The desktop launcher waits until the window is up: start-up shows the window first.
        launcherWritten = true;
        QTimer::singleShot(0, this, [] {
            CreateShortcut(launcherTarget(QCoreApplication::applicationFilePath()), QStringLiteral("Velmora"),
                           QString(), -1);
        });
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program, whatever else is running, without a question.
    event->accept();
    QCoreApplication::quit();
}

} // namespace velmora
