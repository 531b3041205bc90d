// The window's shell: tray menu, hiding and showing, links and the update check, alarm buttons.
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "app/Form1.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/LinkAddresses.h"
#include "support/Recorders.h"
#include "support/TestEnvironment.h"
#include "ui/Links.h"
#include "ui/PictureView.h"
#include "ui/RightClickFilter.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::RecordingSoundOutput;
using velmora::test::TestEnvironment;

class TestShell : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    RightClickFilter rightClicks;
    std::unique_ptr<Form1> form;
    QStringList opened;

    std::unique_ptr<Form1> start() {
        auto window = std::make_unique<Form1>(&rightClicks);
        window->show();
        return window;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        setLinkOpenerForTests([this](const QString& address) { opened << address; });
        opened.clear();
    }
    void cleanup() {
        form.reset();
        setLinkOpenerForTests(nullptr);
        setTrayAvailableForTests(std::nullopt);
        setSoundOutputForTests(nullptr);
        env.reset();
    }

    void trayIconCarriesTheMenuHintAndIcon() {
        setTrayAvailableForTests(true);
        form = start();
        QCOMPARE(form->CoolTrayIcon1->contextMenu(), form->menus.trayMenu);
        QCOMPARE(form->CoolTrayIcon1->toolTip(), QStringLiteral("VelmoraVer 1.20.20110320"));
        QCOMPARE(form->CoolTrayIcon1->icon().cacheKey(), form->windowIcon().cacheKey());
        QVERIFY(form->CoolTrayIcon1->isVisible());
    }

    void hidingToTheTrayAndBack() {
        setTrayAvailableForTests(true);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!form->windowFlags().testFlag(Qt::Tool)); // a taskbar entry at start

        form->Button1->click(); // runs HideME
        QVERIFY(form->isHidden());
        QVERIFY(form->windowFlags().testFlag(Qt::Tool)); // no taskbar entry from now on
        form->menus.hideMe->trigger();                   // twice: nothing else changes
        QVERIFY(form->isHidden());

        Q_EMIT form->CoolTrayIcon1->activated(QSystemTrayIcon::Trigger); // a left click on the icon
        QVERIFY(form->isVisible());
        QVERIFY(form->windowFlags().testFlag(Qt::Tool));                 // still no taskbar entry
        Q_EMIT form->CoolTrayIcon1->activated(QSystemTrayIcon::Context); // a right click only opens the menu
        QVERIFY(form->isVisible());

        form->menus.showMe->trigger(); // while visible: comes to the front, nothing else
        QVERIFY(form->isVisible());
        QCOMPARE(form->size(), QSize(843, 732));
    }

    void withoutATrayHidingMinimises() {
        setTrayAvailableForTests(false);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Button1->click();
        QVERIFY(!form->isHidden()); // a window hidden to a missing tray could never come back
        QVERIFY(form->isMinimized());
        QVERIFY(!form->windowFlags().testFlag(Qt::Tool));
        form->menus.showMe->trigger();
        QVERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
    }

    // A notification area that comes up after the program (a common order at login) gets the icon, and
    // hiding is decided when the user hides, not at start-up.
    void aTrayThatStartsLaterGetsTheIcon() {
        setTrayAvailableForTests(false);
        form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->CoolTrayIcon1->isVisible()); // shown anyway: a tray docks it when it comes
        QVERIFY(ShowTrayBalloon(form->CoolTrayIcon1, QStringLiteral("提示"), QStringLiteral("x"), 1, 1) !=
                BalloonRoute::Tray);
        form->Button1->click();
        QVERIFY(form->isMinimized()); // no tray yet: hiding would lose the window

        form->menus.showMe->trigger();
        setTrayAvailableForTests(true); // the tray host starts
        QVERIFY(form->CoolTrayIcon1->isVisible());
        QCOMPARE(ShowTrayBalloon(form->CoolTrayIcon1, QStringLiteral("提示"), QStringLiteral("x"), 1, 1),
                 BalloonRoute::Tray);
        form->Button1->click();
        QVERIFY(form->isHidden());
        Q_EMIT form->CoolTrayIcon1->activated(QSystemTrayIcon::Trigger);
        QVERIFY(form->isVisible());
    }

    void closeMeEndsTheProgram() {
        form = start();
        QTimer::singleShot(0, form.get(), [this] { form->menus.closeMe->trigger(); });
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
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (control == u"Aboutme") {
            form->menus.aboutMe->trigger();
        } else if (auto* button = form->findChild<QPushButton*>(control)) {
            button->click();
        } else {
            QWidget* widget = form->findChild<QWidget*>(control);
            QVERIFY(widget);
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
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
        form->menus.hideMe->trigger();
        form->menus.aboutMe->trigger();
        QCOMPARE(opened.size(), 1);
        QVERIFY(form->isHidden());
    }

    void alarmButtonsPlayTheirPairs() {
        Clock::setTimeScaleForTests(0.001);
        RecordingSoundOutput output;
        setSoundOutputForTests(&output);
        form = start();
        form->sounds.station[1]->click();
        form->sounds.quickReport->click();
        QCOMPARE(output.played.size(), 4);
        QVERIFY(output.played[0].path.endsWith(QStringLiteral("Sound/BaoJing.WAV")));
        QVERIFY(output.played[1].path.endsWith(QStringLiteral("Sound/YuYin_2.wav")));
        QVERIFY(output.played[2].path.endsWith(QStringLiteral("Sound/YuYin_BaoJing.wav")));
        QVERIFY(output.played[3].path.endsWith(QStringLiteral("Sound/YuYin_Info.wav")));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
