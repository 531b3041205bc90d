#include "app/MainWindow.h"

#include "alerts/Channel.h"
#include "alerts/RefreshSteps.h"
#include "alerts/SoundPairs.h"
#include "alerts/TrayBalloon.h"
#include "base/Clock.h"
#include "base/DesktopShortcut.h"
#include "base/Delay.h"
#include "base/LinkAddresses.h"
#include "base/Paths.h"
#include "base/Version.h"
#include "feeds/FeedsController.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportTab.h"
#include "ui/Handlers.h"
#include "ui/Links.h"
#include "ui/Pictures.h"
#include "ui/Taskbar.h"
#include "ui/WindowLook.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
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

QRect windowPlace(const QRect& available, const QSize& wanted, const QSize& minimum) {
    // The frame is the window manager's and unknown before the first show: room for a usual one.
    const QMargins frame(4, 30, 4, 4);
    const QRect inside = available.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(inside.size()).expandedTo(minimum);
    const int x = inside.x() + std::max(0, (inside.width() - size.width()) / 2);
    const int y = inside.y() + std::max(0, (inside.height() - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

MainWindow::MainWindow(RightClickFilter* rightClicks, QWidget* parent)
    : QMainWindow(withWindowLook(parent)), rightClicks(rightClicks) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(programIcon());
    resize(843, 732);
    setMinimumSize(843, 718);
    setErrorBoxWindow(this);
    feeds = new FeedsController(this); // started by the window's start-up, not here
    buildLayout();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(windowPlace(screen->availableGeometry(), size(), minimumSize()));

    Timer_SysTem = new QTimer(this);
    Timer_SysTem->setObjectName(QStringLiteral("Timer_SysTem"));
    Timer_SysTem->setInterval(500);
    connect(Timer_SysTem, &QTimer::timeout, this, &MainWindow::showClock);
    Timer_SysTem->start();

    // An error that escapes the start-up steps ends them early; the window still opens.
    runHandler([this] { start(); });
}

MainWindow::~MainWindow() {
    setBaseDir(QString());
}

void MainWindow::start() {
    setWindowTitle(windowTitle() + versionText());
    setBaseDir(prepareWorkingFolder());

    CoolTrayIcon1->setToolTip(windowTitle());
    CoolTrayIcon1->setIcon(windowIcon());
    // Shown whether or not a notification area exists yet: one that starts after the program (a common
    // order at login) docks the icon when it comes up.
    CoolTrayIcon1->show();

    QDir().mkpath(tempDir());
    setStatusText(QStringLiteral("Velmora不是预测软件仅供参考和学习."));
}

void MainWindow::showChannel(Channel* channel) {
    connect(channel, &Channel::statusChanged, this, &MainWindow::setStatusText);
    connect(channel, &Channel::logLine, this, &MainWindow::appendLog);
    connect(channel, &Channel::busyBalloonRequested, this,
            [this](const QString& text) { showBusyBalloon(CoolTrayIcon1, text); });
}

// The clock text is kept every tick; the panel shows it only while the window is shown, so that a window
// hidden in the tray all day neither lays out nor paints its status bar.
void MainWindow::showClock() {
    clock = Clock::clockText(Clock::now());
    if (isVisible())
        statusPanels[2]->setText(clock);
}

void MainWindow::setStatusText(const QString& text) {
    statusPanels[0]->setText(text);
}

void MainWindow::appendLog(const QString& line) {
    Memo_MonitorLog->appendPlainText(line);
}

void MainWindow::buildTray() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* text;
        void (MainWindow::*handler)();
    } items[] = {{"Aboutme", "检测更新", &MainWindow::openUpdateCheck},
                 {"N2", nullptr, nullptr},
                 {"ShowME", "显示窗口", &MainWindow::showWindow},
                 {"HideME", "隐藏窗口", &MainWindow::hideToTray},
                 {"N1", nullptr, nullptr},
                 {"CloseMe", "退出程序", nullptr}};
    for (const auto& item : items) {
        QAction* action = item.text ? PopupMenu1->addAction(QString::fromUtf8(item.text)) : PopupMenu1->addSeparator();
        action->setObjectName(QString::fromLatin1(item.name));
        if (item.handler)
            onSignal(action, &QAction::triggered, this, [this, handler = item.handler] { (this->*handler)(); });
    }
    connect(PopupMenu1->findChild<QAction*>(QStringLiteral("CloseMe")), &QAction::triggered, this, &QWidget::close);

    CoolTrayIcon1 = new QSystemTrayIcon(this);
    CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1->setContextMenu(PopupMenu1);
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            runHandler([this] { showWindow(); });
    });
}

// Hidden buttons that carry the alarm sound pairs.
void MainWindow::buildSoundButtons() {
    const struct {
        const char* name;
        const char* caption;
        SoundPair pair;
    } buttons[] = {{"Button_PlaySound1", "播放声音1", SoundPair::Station1},
                   {"Button_PlaySound2", "播放声音2", SoundPair::Station2},
                   {"Button_PlaySound3", "播放声音3", SoundPair::Station3},
                   {"Button_PlaySoundinfo", "播放声音info", SoundPair::QuickReport}};
    for (const auto& entry : buttons) {
        QPushButton* button = widgets::hiddenButton(entry.name, QString::fromUtf8(entry.caption), centralWidget());
        connect(button, &QPushButton::clicked, this, [this, pair = entry.pair] { playSoundPair(pair, this); });
    }
}

void MainWindow::showWindow() {
    // Hidden and shown again, so that a window already visible comes to the front.
    hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Once out of the taskbar, the mapped window asks the window manager again: the wish carried in the
    // unmapped window's property can be lost to a window manager that reads it late.
    if (windowFlags().testFlag(Qt::Tool)) {
        keepOutOfTaskbar(this);
        afterDelay(500, this, [this] { keepOutOfTaskbar(this); }); // and once it is surely mapped
    }
    raise();
    activateWindow();
}

void MainWindow::bringToFront() {
    showWindow();
}

void MainWindow::hideToTray() {
    if (trayAvailable()) {
        hideTaskbarEntry(this);
        hide();
    } else {
        // Without a tray a hidden window could never be brought back: it is minimised instead.
        showMinimized();
    }
}

void MainWindow::openUpdateCheck() {
    openLink(updateCheckAddress(versionText()));
}

void MainWindow::showEvent(QShowEvent* event) {
    statusPanels[2]->setText(clock); // current the moment the window is back
    QMainWindow::showEvent(event);
    if (!launcherWritten) {
        // The desktop launcher waits until the window is up: start-up shows the window first.
        launcherWritten = true;
        QTimer::singleShot(0, this, [] {
            createShortcut(launcherTarget(QCoreApplication::applicationFilePath()), QStringLiteral("Velmora"),
                           QString(), -1);
        });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program, whatever else is running, without a question.
    event->accept();
    QCoreApplication::quit();
}

} // namespace velmora
