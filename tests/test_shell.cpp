// The window's shell: tray menu, hiding and showing, links and the update check, alarm buttons.
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/LinkAddresses.h"
#include "support/GuiFixture.h"
#include "ui/Links.h"
#include "ui/PictureView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::GuiFixture;

class TestShell : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    MainWindow* form = nullptr;
    QStringList opened;

    MainWindow* start() { return &gui->start(); }
    QSystemTrayIcon* trayIcon() const { return gui->find<QSystemTrayIcon>(QStringLiteral("CoolTrayIcon1")); }
    QAction* menuItem(const char* name) const { return gui->find<QAction>(QString::fromLatin1(name)); }
    QPushButton* minimise() const { return gui->find<QPushButton>(QStringLiteral("Button1")); }

private Q_SLOTS:
    void init() {
        gui = std::make_unique<GuiFixture>();
        setLinkOpenerForTests([this](const QString& address) { opened << address; });
        opened.clear();
    }
    void cleanup() {
        form = nullptr;
        gui.reset();
    }

    void trayIconCarriesTheMenuHintAndIcon() {
        setTrayAvailableForTests(true);
        form = start();
        QCOMPARE(trayIcon()->contextMenu(), gui->find<QMenu>(QStringLiteral("PopupMenu1")));
        QCOMPARE(trayIcon()->toolTip(), QStringLiteral("VelmoraVer 1.20.20110320"));
        QCOMPARE(trayIcon()->icon().cacheKey(), form->windowIcon().cacheKey());
        QVERIFY(trayIcon()->isVisible());
    }

    void hidingToTheTrayAndBack() {
        setTrayAvailableForTests(true);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!form->windowFlags().testFlag(Qt::Tool)); // a taskbar entry at start

        minimise()->click(); // runs HideME
        QVERIFY(form->isHidden());
        QVERIFY(form->windowFlags().testFlag(Qt::Tool)); // no taskbar entry from now on
        menuItem("HideME")->trigger();                   // twice: nothing else changes
        QVERIFY(form->isHidden());

        Q_EMIT trayIcon()->activated(QSystemTrayIcon::Trigger); // a left click on the icon
        QVERIFY(form->isVisible());
        QVERIFY(form->windowFlags().testFlag(Qt::Tool));        // still no taskbar entry
        Q_EMIT trayIcon()->activated(QSystemTrayIcon::Context); // a right click only opens the menu
        QVERIFY(form->isVisible());

        menuItem("ShowME")->trigger(); // while visible: comes to the front, nothing else
        QVERIFY(form->isVisible());
        QCOMPARE(form->size(), QSize(843, 732));
    }

    void withoutATrayHidingMinimises() {
        setTrayAvailableForTests(false);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        minimise()->click();
        QVERIFY(!form->isHidden()); // a window hidden to a missing tray could never come back
        QVERIFY(form->isMinimized());
        QVERIFY(!form->windowFlags().testFlag(Qt::Tool));
        menuItem("ShowME")->trigger();
        QVERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
    }

    // A notification area that comes up after the program (a common order at login) gets the icon, and
    // hiding is decided when the user hides, not at start-up.
    void aTrayThatStartsLaterGetsTheIcon() {
        setBalloonRecorderForTests(nullptr); // the balloons' real route, which follows the tray
        setTrayAvailableForTests(false);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(trayIcon()->isVisible()); // shown anyway: a tray docks it when it comes
        QVERIFY(showTrayBalloon(trayIcon(), QStringLiteral("提示"), QStringLiteral("x"), 1, 1) != BalloonRoute::Tray);
        minimise()->click();
        QVERIFY(form->isMinimized()); // no tray yet: hiding would lose the window

        menuItem("ShowME")->trigger();
        setTrayAvailableForTests(true); // the tray host starts
        QVERIFY(trayIcon()->isVisible());
        QCOMPARE(showTrayBalloon(trayIcon(), QStringLiteral("提示"), QStringLiteral("x"), 1, 1), BalloonRoute::Tray);
        minimise()->click();
        QVERIFY(form->isHidden());
        Q_EMIT trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(form->isVisible());
    }

    void closeMeEndsTheProgram() {
        form = start();
        QTimer::singleShot(0, form, [this] { menuItem("CloseMe")->trigger(); });
        QTimer::singleShot(10'000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void linkAddresses_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        const QString v = QStringLiteral("Ver 1.20.20110320");
        const auto row = [&v](const char* control, const QString& address) {
            QTest::newRow(control) << QString::fromLatin1(control) << address;
        };
        const QString update = QStringLiteral("http://www.kolvex.com/?qq=VelmoraDesk") + v;
        row("Image1", update);
        row("Label6", update);
        row("Button11", update);
        row("Button2", update);
        row("Aboutme", update);
        row("Label10", QStringLiteral("http://www.kolvex.com/Data/DiZhenJiLu/?qq=VelmoraDesk") + v);
        row("Label11", QStringLiteral("http://www.kolvex.com/Data/DiZhenDai/?qq=VelmoraDesk") + v);
        row("Label12", QStringLiteral("http://www.kolvex.com/Data/DiQiuBanKuaiGouZao/?qq=VelmoraDesk") + v);
        row("Label13", QStringLiteral("http://www.kolvex.com/Data/DiZhenLieDuZhenJiBiao/?qq=VelmoraDesk") + v);
        row("Label15", QStringLiteral("http://www.ceic.ac.cn/?qq=VelmoraDesk") + v);
        row("Label14", QStringLiteral("http://tieba.baidu.com/f?kw=%D6%D0%B9%FA%B5%D8%D5%F0&fr=ala0"));
        row("Button4", QStringLiteral("http://www.ceic.ac.cn/?www.kolvex.com"));
        row("Label16", QStringLiteral("http://data.earthquake.cn/datashare/globeEarthquake_csn.jsp"));
        row("Label7", QStringLiteral("http://www.zandrel.com/?qq=VelmoraDesk") + v);
        row("Label20", QStringLiteral("http://video.kolvex.com/?qq=VelmoraDesk") + v);
    }
    void linkAddresses() {
        QFETCH(QString, control);
        QFETCH(QString, address);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        gui->showPage(QStringLiteral("TabSheet13")); // the update notes' links
        gui->build(QStringLiteral("TabSheet26"));    // the quick reports' links
        if (control == u"Aboutme") {
            menuItem("Aboutme")->trigger();
        } else if (auto* button = qobject_cast<QPushButton*>(gui->find(control))) {
            button->click();
        } else {
            QTest::mouseClick(gui->find(control), Qt::LeftButton, {}, QPoint(2, 2));
        }
        QCOMPARE(opened, QStringList{address});
    }

    void linksFollowTheHostSettings() {
        HostSettings::set(Service::Kolvex, QStringLiteral("127.0.0.1:8080"));
        HostSettings::set(Service::Ceic, QStringLiteral("ceic.local"));
        QCOMPARE(updateCheckAddress(QStringLiteral("Ver 1.20.20110320")),
                 QStringLiteral("http://127.0.0.1:8080/?qq=VelmoraDeskVer 1.20.20110320"));
        QCOMPARE(linkAddress(QStringLiteral("Button4"), {}), QStringLiteral("http://ceic.local/?127.0.0.1:8080"));
        QVERIFY(linkAddress(QStringLiteral("Button3"), {}).isEmpty());
    }

    void aLinkOpenedWhileHiddenKeepsTheWindowHidden() {
        setTrayAvailableForTests(true);
        form = start();
        menuItem("HideME")->trigger();
        menuItem("Aboutme")->trigger();
        QCOMPARE(opened.size(), 1);
        QVERIFY(form->isHidden());
    }

    void alarmButtonsPlayTheirPairs() {
        Clock::setTimeScaleForTests(0.001);
        const auto& output = gui->sounds;
        form = start();
        gui->find<QPushButton>(QStringLiteral("Button_PlaySound2"))->click();
        QTRY_COMPARE(output.played.size(), 2); // the pair's second sound comes three seconds later
        gui->find<QPushButton>(QStringLiteral("Button_PlaySoundinfo"))->click();
        QTRY_COMPARE(output.played.size(), 4);
        QVERIFY(output.played[0].path.endsWith(QStringLiteral("Sound/BaoJing.WAV")));
        QVERIFY(output.played[1].path.endsWith(QStringLiteral("Sound/YuYin_2.wav")));
        QVERIFY(output.played[2].path.endsWith(QStringLiteral("Sound/YuYin_BaoJing.wav")));
        QVERIFY(output.played[3].path.endsWith(QStringLiteral("Sound/YuYin_Info.wav")));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
