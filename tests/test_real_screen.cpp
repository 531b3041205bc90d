// What needs a real X server (Xvfb, run by CTest under xvfb-run): the screen pixels that "图片另存为" saves,
// and a notification area that starts after the program.
#include "app/Form1.h"
#include "support/TestEnvironment.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"
#include "ui/RightClickFilter.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::TestEnvironment;

class TestRealScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    RightClickFilter rightClicks;
    std::unique_ptr<Form1> form;
    const QColor mapColour{20, 160, 60};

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
        env = std::make_unique<TestEnvironment>();
        form = std::make_unique<Form1>(&rightClicks);
        QImage map(400, 220, QImage::Format_RGB32);
        map.fill(mapColour);
        form->station[0].map->setPicture(map);
        form->move(40, 40);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        form.reset();
        env.reset();
    }

    void theMenuIsNotSavedWithTheMap() {
        PictureView* map = form->station[0].map;
        QMenu* menu = form->menus.pictureMenu;
        // As a right click does: the menu opens over the middle of the map.
        Q_EMIT map->customContextMenuRequested(map->rect().center());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect menuOnScreen(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        QTRY_VERIFY(offMapPixels(screenPicture(menuOnScreen)) > 0); // the menu is on the screen
        const QString chosen = env->path(QStringLiteral("saved.jpg"));
        MessageBoxes::setNextSaveAnswer(chosen);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->menus.saveAs).center());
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
        QVERIFY(form->CoolTrayIcon1->geometry().isEmpty());
        form->Button1->click();
        QVERIFY(form->isMinimized()); // nowhere to hide to yet
        form->menus.showMe->trigger();

        QProcess tray;
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom")});
        QVERIFY2(tray.waitForStarted(), "trayer is installed by scripts/install-deps.sh");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!form->CoolTrayIcon1->geometry().isEmpty(), 20'000); // docked
        form->Button1->click();
        QVERIFY(form->isHidden());
        Q_EMIT form->CoolTrayIcon1->activated(QSystemTrayIcon::Trigger);
        QVERIFY(form->isVisible());
        tray.kill();
        tray.waitForFinished();
    }

    void theCaptureChosenAsItsOwnTargetIsKept() {
        const QString capture = env->path(QStringLiteral("Screenshots1.jpg"));
        MessageBoxes::setNextSaveAnswer(capture);
        form->N3Click();
        QVERIFY(QFile::exists(capture));
        QVERIFY(!QImage(capture).isNull());
    }
};

QTEST_MAIN(TestRealScreen)
#include "test_real_screen.moc"
