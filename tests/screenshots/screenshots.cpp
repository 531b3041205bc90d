// Pictures of what a person sees, for a look by eye: every tab page at the window's start size and
// maximised, every menu, box and dialog the program opens, the enlarged map and a pop-up note. Each picture
// is the whole screen, so window frames, menus and notes show as they do on a desktop. Run through
// tools/screenshots.sh, which runs it per screen size and locale under Xvfb with a window manager.
#include "WorldMaps.h"
#include "alerts/PopupNote.h"
#include "app/MainWindow.h"
#include "support/GuiFixture.h"
#include "ui/ChangeRegions.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace velmora;

namespace {

void settle(int ms = 500) {
    QTest::qWait(ms);
}

class Camera {
public:
    explicit Camera(QString folder) : out(std::move(folder)) { QDir().mkpath(out); }
    void shoot(const QString& name) const {
        settle();
        const QString path = QDir(out).filePath(name + QStringLiteral(".png"));
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
        std::printf("%s\n", qPrintable(path));
    }

private:
    QString out;
};

// Every page of every tab control, each with the chain of tab controls that leads to it.
void visit(QTabWidget* tabs, const QString& prefix, const std::function<void(const QString&)>& shot) {
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QString name = prefix + u'_' + tabs->widget(i)->objectName();
        QTabWidget* inner = nullptr;
        for (QTabWidget* candidate : tabs->widget(i)->findChildren<QTabWidget*>())
            if (candidate->parentWidget() && !inner)
                inner = candidate;
        if (inner)
            visit(inner, name, shot);
        else
            shot(name);
    }
}

// A menu popped up where a person would right-click, pictured and closed.
void shootMenu(const Camera& camera, QMenu* menu, QPoint at, const QString& name) {
    menu->popup(at);
    camera.shoot(name);
    menu->hide();
}

void shootBox(const Camera& camera, QWidget* parent, MessageBoxes::Kind kind, const QString& text,
              const QString& name) {
    std::unique_ptr<QMessageBox> box(MessageBoxes::build(kind, parent, text));
    box->show();
    camera.shoot(name);
}

// The stand-in's maps just after a change, ringed as a monitored refresh shows them.
void showRingedMaps(test::GuiFixture& gui) {
    const auto ringed = [](PictureView* view, int station, int quakesBefore, int quakes) {
        const QImage before = sim::worldMap(station, quakesBefore, quakesBefore * 20);
        const QImage after = sim::worldMap(station, quakes, quakes * 20);
        view->setPicture(after, changedRegions(before, after).value_or(QList<QRect>()));
    };
    for (int i = 0; i < 3; ++i) {
        const test::MonitorTab station = gui.station(i + 1);
        ringed(station.map, i + 1, 8, 9); // quake 9 lies beside the label "★中国"
        for (QWidget* overlay : station.overlays)
            overlay->show();
    }
    ringed(gui.find<PictureView>(QStringLiteral("Image3")), 1, 3, 6); // the replay, three quakes on
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Camera camera(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    test::GuiFixture gui; // a program and a desktop folder of its own
    app.installEventFilter(&gui.rightClicks);
    MainWindow& form = gui.start();
    QTest::qWaitForWindowExposed(&form);
    showRingedMaps(gui);
    for (const char* sheet : {"TabSheet27", "TabSheet8", "TabSheet4", "TabSheet13"})
        gui.showPage(QString::fromLatin1(sheet));
    gui.showPage(QStringLiteral("TabSheet2"));
    auto* tabs = gui.find<QTabWidget>(QStringLiteral("PageControl1"));

    // Every page, as the window opens and maximised.
    visit(tabs, QStringLiteral("tab"), [&](const QString& name) { camera.shoot(name); });
    form.showMaximized();
    settle(1000);
    visit(tabs, QStringLiteral("maximised"), [&](const QString& name) { camera.shoot(name); });
    form.showNormal();
    settle(1000);
    tabs->setCurrentIndex(0);

    // The menus: the tray's, station 1's picture menu and a text box's standard menu.
    const QPoint middle = form.geometry().center();
    shootMenu(camera, gui.find<QMenu>(QStringLiteral("PopupMenu1")), middle, QStringLiteral("menu_tray"));
    const test::MonitorTab first = gui.station(1);
    shootMenu(camera, gui.find<QMenu>(QStringLiteral("PopupMenu_JieTu")), first.map->mapToGlobal(QPoint(200, 150)),
              QStringLiteral("menu_picture"));
    auto* log = gui.find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"));
    log->appendPlainText(QStringLiteral("2026/12/17 05:30:00 [IRIS] 国际地震数据发生变化"));
    QMenu* standard = log->createStandardContextMenu();
    shootMenu(camera, standard, log->mapToGlobal(QPoint(40, 10)), QStringLiteral("menu_text_box"));
    delete standard;

    // The boxes the features and the error handler show.
    shootBox(camera, &form, MessageBoxes::Kind::Information, QStringLiteral("网络未连接!"),
             QStringLiteral("box_information"));
    shootBox(camera, &form, MessageBoxes::Kind::Error,
             QStringLiteral("无法读取文件 %1：文件不存在").arg(gui.env.path(QStringLiteral("temp/1/20240101/1.gif"))),
             QStringLiteral("box_error"));

    // The save dialog of the picture menu, as it opens (not the desktop's own dialog, which Xvfb lacks).
    MessageBoxes::setNextSaveAnswer(QString());
    gui.find<QAction>(QStringLiteral("N3"))->trigger();
    if (!MessageBoxes::askedDialogs().isEmpty()) {
        QFileDialog* dialog = MessageBoxes::askedDialogs().last();
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->show();
        camera.shoot(QStringLiteral("dialog_save_picture"));
        dialog->hide();
    }

    // The enlarged map, opened from station 1.
    gui.find<QPushButton>(QStringLiteral("Button_Button_1_BigMap"))->click();
    settle(1500);
    camera.shoot(QStringLiteral("window_big_map"));
    test::GuiFixture::findWindow<QWidget>(QStringLiteral("Form2"))->hide();

    // A pop-up note over the window, as an alarm shows it.
    auto* note = new PopupNote(QStringLiteral("提示:"), QStringLiteral("国际地震数据发生变化...(仅供参考)"));
    QSignalSpy unfolded(note, &PopupNote::unfolded);
    unfolded.wait(5'000);
    camera.shoot(QStringLiteral("popup_note"));
    return 0;
}
