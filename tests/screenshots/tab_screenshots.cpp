// Opens the main window and saves a picture of every tab page, at the window's start size and at its
// minimum size, with the map overlays shown over a plain stand-in map. For looking at the layout by eye;
// run through tools/screenshots.sh.
#include "SimulatedServices.h"
#include "alerts/PopupNote.h"
#include "app/MainWindow.h"
#include "support/GuiFixture.h"
#include "ui/ChangeRegions.h"
#include "ui/PictureView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

using namespace velmora;

namespace {
void settle() {
    for (int i = 0; i < 10; ++i)
        QTest::qWait(50);
}

// Every page of every tab control, each with the chain of tab controls that leads to it.
void visit(QTabWidget* tabs, const QString& prefix, const std::function<void(const QString&)>& shot) {
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QString name = prefix + u'_' + tabs->widget(i)->objectName();
        const auto nested = tabs->widget(i)->findChildren<QTabWidget*>();
        QTabWidget* inner = nullptr;
        for (QTabWidget* candidate : nested) {
            if (candidate->parentWidget() && !inner)
                inner = candidate;
        }
        if (inner)
            visit(inner, name, shot);
        else
            shot(name);
    }
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    test::GuiFixture gui; // a program and a desktop folder of its own
    app.installEventFilter(&gui.rightClicks);
    MainWindow& form = gui.start();
    // The stand-in's maps just after a change, ringed as a monitored refresh shows them; the replay at a
    // frame three quakes on from the one before.
    const auto ringed = [](PictureView* view, int station, int quakesBefore, int quakes) {
        const QImage before = sim::worldMap(station, quakesBefore, quakesBefore * 20);
        const QImage after = sim::worldMap(station, quakes, quakes * 20);
        view->setPicture(after, changedRegions(before, after).value_or(QList<QRect>()));
    };
    for (int i = 0; i < 3; ++i) {
        const test::MonitorTab station = gui.station(i + 1);
        ringed(station.map, i + 1, 8, 9); // station 1: quake 9 lies beside the label "★中国"
        for (QWidget* overlay : station.overlays)
            overlay->show();
    }
    ringed(gui.find<PictureView>(QStringLiteral("Image3")), 1, 3, 6);
    for (const char* sheet : {"TabSheet27", "TabSheet8", "TabSheet4", "TabSheet13"})
        gui.showPage(QString::fromLatin1(sheet));
    gui.showPage(QStringLiteral("TabSheet2"));
    // The charts as a cached chart fills them, so that a collapsed view shows.
    QImage chart(600, 400, QImage::Format_RGB32);
    chart.fill(QColor(250, 250, 235));
    for (const char* view : {"Image_DiCi", "Image_HeiZi", "Image_FuShe"})
        gui.find<PictureView>(QString::fromLatin1(view))->setPicture(chart);
    for (const QSize size : {QSize(843, 732), QSize(843, 718), QSize(1200, 900)}) {
        form.resize(size);
        settle();
        visit(gui.find<QTabWidget>(QStringLiteral("PageControl1")),
              QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), [&](const QString& name) {
                  settle();
                  const QString path = QDir(out).filePath(name + QStringLiteral(".png"));
                  form.grab().save(path);
                  std::printf("%s\n", qPrintable(path));
              });
    }
    // A pop-up note over the window, as an alarm shows it.
    form.resize(843, 732);
    gui.find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
    auto* note = new PopupNote(QStringLiteral("提示:"), QStringLiteral("国际地震数据发生变化...(仅供参考)"));
    QSignalSpy unfolded(note, &PopupNote::unfolded);
    unfolded.wait(5'000);
    settle();
    const QString screen = QDir(out).filePath(QStringLiteral("popup_note_on_screen.png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(screen);
    std::printf("%s\n", qPrintable(screen));
    return 0;
}
