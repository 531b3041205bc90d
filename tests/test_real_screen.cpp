// What needs a real X server (Xvfb, run by CTest under xvfb-run): the screen pixels that "图片另存为" saves,
// and a notification area that starts after the program.
#include "app/MainWindow.h"
#include "support/GuiFixture.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::GuiFixture;

class TestRealScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    MainWindow* form = nullptr;
    const QColor mapColour{20, 160, 60};

    QSystemTrayIcon* trayIcon() const { return gui->find<QSystemTrayIcon>(QStringLiteral("CoolTrayIcon1")); }

    static QImage screenPicture(const QRect& area) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage();
    }

    // Pixels that are clearly not the map's colour (JPEG at quality 60 moves colours a little, a menu a lot).
    int offMapPixels(const QImage& picture) const {
        int off = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (qAbs(pixel.red() - mapColour.red()) + qAbs(pixel.green() - mapColour.green()) +
                        qAbs(pixel.blue() - mapColour.blue()) >
                    60)
                    ++off;
            }
        }
        return off;
    }

private Q_SLOTS:
    void init() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs a real X server (run by CTest under xvfb-run)");
        gui = std::make_unique<GuiFixture>();
        form = &gui->start();
        QImage map(400, 220, QImage::Format_RGB32);
        map.fill(mapColour);
        gui->find<PictureView>(QStringLiteral("Image_1_Map"))->setPicture(map);
        form->move(40, 40);
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() {
        form = nullptr;
        gui.reset();
    }

    void theMenuIsNotSavedWithTheMap() {
        auto* map = gui->find<PictureView>(QStringLiteral("Image_1_Map"));
        auto* menu = gui->find<QMenu>(QStringLiteral("PopupMenu_JieTu"));
        // As a right click does: the menu opens over the middle of the map.
        Q_EMIT map->customContextMenuRequested(map->rect().center());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect menuOnScreen(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        QTRY_VERIFY(offMapPixels(screenPicture(menuOnScreen)) > 0); // the menu is on the screen
        const QString chosen = gui->env.path(QStringLiteral("saved.jpg"));
        MessageBoxes::setNextSaveAnswer(chosen);
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(gui->find<QAction>(QStringLiteral("N3"))).center());
        QTRY_VERIFY(QFile::exists(chosen));

        const QImage saved(chosen);
        QVERIFY(!saved.isNull());
        const QRect underMenu = menuOnScreen.translated(-map->mapToGlobal(QPoint(0, 0))).intersected(saved.rect());
        QVERIFY(underMenu.width() > 20 && underMenu.height() > 10);
        const int off = offMapPixels(saved.copy(underMenu));
        QVERIFY2(off * 100 < underMenu.width() * underMenu.height(),
                 qPrintable(QStringLiteral("%1 pixels under the menu are not the map").arg(off)));
    }

    // At login the notification area often comes up after the program; the icon must dock then, and
    // hiding must go to the tray once it is there.
    void aTrayStartedLaterDocksTheIcon() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(trayIcon()->geometry().isEmpty());
        gui->find<QPushButton>(QStringLiteral("Button1"))->click();
        QVERIFY(form->isMinimized()); // nowhere to hide to yet
        gui->find<QAction>(QStringLiteral("ShowME"))->trigger();

        QProcess tray;
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom")});
        QVERIFY2(tray.waitForStarted(), "trayer is installed by scripts/install-deps.sh");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!trayIcon()->geometry().isEmpty(), 20'000); // docked
        gui->find<QPushButton>(QStringLiteral("Button1"))->click();
        QVERIFY(form->isHidden());
        Q_EMIT trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(form->isVisible());
        tray.kill();
        tray.waitForFinished();
    }

    void theCaptureChosenAsItsOwnTargetIsKept() {
        const QString capture = gui->env.path(QStringLiteral("Screenshots1.jpg"));
        MessageBoxes::setNextSaveAnswer(capture);
        gui->find<QAction>(QStringLiteral("N3"))->trigger();
        QVERIFY(QFile::exists(capture));
        QVERIFY(!QImage(capture).isNull());
    }
};

QTEST_MAIN(TestRealScreen)
#include "test_real_screen.moc"
