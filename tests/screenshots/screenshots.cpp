// Pictures of what a person sees, for a look by eye: every tab page at the window's start size and
// maximised, every menu, box and dialog the program opens, the enlarged map, a pop-up note, and the tabs on
// today's sources as a new user's program shows them against the stand-in (sources_*). Each picture
// is the whole screen, so window frames, menus and notes show as they do on a desktop. Run through
// tools/screenshots.sh, which runs it per screen size and locale under Xvfb with a window manager.
#include "SimulatedServices.h"
#include "WorldMaps.h"
#include "alerts/PopupNote.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "support/GuiFixture.h"
#include "ui/ChangeRegions.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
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
    gui.build(QStringLiteral("TabSheet14"));
    ringed(gui.find<PictureView>(QStringLiteral("Image3")), 1, 3, 6); // the replay, three quakes on
}

int archivedMaps(const test::GuiFixture& gui, int station) {
    int count = 0;
    QDirIterator it(gui.env.path(QStringLiteral("temp/%1").arg(station)), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// The tabs on today's sources, as a new user's program shows them against the stand-in: two days of quakes,
// then one more while the maps are monitored, so that they show its ring; the quick reports, the China map
// page, the day's replay and the charts drawn from the stand-in's series.
void shootTodaysSources(const Camera& camera, test::GuiFixture& gui) {
    sim::SimulatedServices services;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 40; i >= 1; --i)
        services.advanceAt(now.addSecs(-i * 4500)); // every 75 minutes
    HostSettings::resetToDefaults();
    HostSettings::applyIni(services.hostsIni());
    Clock::setTimeScaleForTests(0.01);
    MainWindow& form = gui.start();
    QTest::qWaitForWindowExposed(&form);
    form.startTodaysSources();
    for (int station : {2, 3}) {
        gui.station(station).period->setCurrentIndex(0);
        gui.station(station).monitor->setChecked(true);
    }
    gui.quickReports().monitor->setChecked(true);
    gui.station(1).refresh->click(); // the IRIS tab stays on the map its site serves
    QTest::qWaitFor([&] { return archivedMaps(gui, 2) >= 1 && archivedMaps(gui, 3) >= 1; }, 60'000);
    services.advance();
    QTest::qWaitFor([&] { return archivedMaps(gui, 2) >= 2 && archivedMaps(gui, 3) >= 2; }, 60'000);
    for (int station : {2, 3})
        gui.station(station).monitor->setChecked(false);
    gui.quickReports().monitor->setChecked(false);
    gui.settle();

    auto* pages = gui.find<QTabWidget>(QStringLiteral("PageControl3"));
    gui.showPage(QStringLiteral("TabSheet2"));
    gui.build(QStringLiteral("TabSheet3"));
    auto* chinaMap = gui.find<QPushButton>(QStringLiteral("Button_CEM_Refresh"));
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        if (pages->currentWidget()->isAncestorOf(chinaMap)) {
            chinaMap->click();
            QTest::qWaitFor([chinaMap] { return chinaMap->isEnabled(); }, 30'000);
            settle(2000);
        }
        if (pages->currentWidget()->findChild<QListWidget*>(QStringLiteral("ListBox_ImagesList"))) {
            gui.find<QComboBox>(QStringLiteral("ComboBoxClass"))->setCurrentIndex(1);
            gui.find<QPushButton>(QStringLiteral("Button12"))->click();
            gui.find<QListWidget>(QStringLiteral("ListBox_ImagesList"))->setCurrentRow(1);
        }
        camera.shoot(QStringLiteral("sources_") + pages->currentWidget()->objectName());
    }
    // The live tab with what is no quake selected, and a quake with USGS's tsunami flag.
    gui.showPage(QStringLiteral("TabSheetLive"));
    auto* list = gui.find<QTableView>(QStringLiteral("LiveQuakeList"));
    for (const auto& [mark, name] : {std::pair{QStringLiteral("（爆破）"), "sources_live_blast"},
                                     std::pair{QStringLiteral("海啸"), "sources_live_tsunami"}}) {
        while (list->model()->canFetchMore({}))
            list->model()->fetchMore({});
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 2).data().toString().contains(mark)) {
                list->selectRow(row);
                list->scrollTo(list->model()->index(row, 0));
                settle(500);
                camera.shoot(QString::fromLatin1(name));
                break;
            }
    }
    gui.showPage(QStringLiteral("TabSheet8"));
    for (const char* button : {"Button7", "Button8", "Button9"}) {
        gui.find<QPushButton>(QString::fromLatin1(button))->click();
        gui.settle();
    }
    for (const char* view : {"Image_DiCi", "Image_HeiZi", "Image_FuShe"}) {
        auto* chart = gui.find<QWidget>(QString::fromLatin1(view));
        for (QTabWidget* tabs : gui.find<QTabWidget>(QStringLiteral("PageControl1"))->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(chart))
                    tabs->setCurrentIndex(i);
        camera.shoot(QStringLiteral("sources_chart_") + QString::fromLatin1(view));
    }
    gui.closeWindow();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Camera camera(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    test::GuiFixture gui; // a program and a desktop folder of its own
    gui.env.installProgramData();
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
    note->hide();

    shootTodaysSources(camera, gui);
    return 0;
}
