// Sound pairs, pop-up notes and tray balloons.
#include "alerts/PopupNote.h"
#include "alerts/SoundOutput.h"
#include "alerts/SoundPairs.h"
#include "alerts/TrayBalloon.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "support/Recorders.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::RecordingSoundOutput;
using velmora::test::TestEnvironment;

namespace {
class CountingSystemOutput : public SystemSoundOutput {
public:
    int alerts = 0;

protected:
    void alert() override { ++alerts; }
};
} // namespace

class TestAlerts : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        Clock::setTimeScaleForTests(0.01);
    }
    void cleanup() { env.reset(); }

    void soundPairsPlayInOrderThreeSecondsApart_data() {
        QTest::addColumn<int>("pair");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("station 1") << 0 << "Sound/BaoJing.WAV"
                                   << "Sound/YuYin_1.wav";
        QTest::newRow("station 2") << 1 << "Sound/BaoJing.WAV"
                                   << "Sound/YuYin_2.wav";
        QTest::newRow("station 3") << 2 << "Sound/BaoJing.WAV"
                                   << "Sound/YuYin_3.wav";
        QTest::newRow("quick reports") << 3 << "Sound/YuYin_BaoJing.wav"
                                       << "Sound/YuYin_Info.wav";
    }
    void soundPairsPlayInOrderThreeSecondsApart() {
        QFETCH(int, pair);
        QFETCH(QString, first);
        QFETCH(QString, second);
        RecordingSoundOutput output;
        setSoundOutputForTests(&output);
        int ticks = 0;
        QTimer other;
        connect(&other, &QTimer::timeout, this, [&ticks] { ++ticks; });
        other.start(1);
        bool ended = false;
        playSoundPair(static_cast<SoundPair>(pair), this, [&ended] { ended = true; });
        QCOMPARE(output.played.size(), 1); // the second waits its three seconds, holding nothing
        QTRY_VERIFY(ended);
        QCOMPARE(output.played.size(), 2);
        QCOMPARE(output.played[0].path, baseDir() + first);
        QCOMPARE(output.played[1].path, baseDir() + second);
        // 3000 ms on the test clock, which runs a hundred times fast.
        QVERIFY(output.played[1].atMs - output.played[0].atMs >= Clock::scaledMs(3000));
        QVERIFY(ticks > 0); // the program kept working in between
    }

    void aMissingOrBrokenFileGivesTheAlertSound() {
        CountingSystemOutput output;
        output.play(inBaseDir(FileNames::AlarmTone)); // nothing installed in this program folder
        QCOMPARE(output.alerts, 1);
        env->writeFile(QStringLiteral("Sound/broken.wav"), "RIFF....WAVEnot really");
        output.play(env->path(QStringLiteral("Sound/broken.wav")));
        QTRY_COMPARE(output.alerts, 2);
    }

    void withoutAudioTheAlarmStillGoesOn() {
        // The real output, real files: whatever the machine's audio, the pair returns after its wait.
        const QString sounds = QFINDTESTDATA("../Sound/BaoJing.WAV");
        QVERIFY(!sounds.isEmpty());
        QDir().mkpath(env->path(QStringLiteral("Sound")));
        for (const char* name : {"BaoJing.WAV", "YuYin_1.wav"})
            QVERIFY(QFile::copy(QFileInfo(sounds).absolutePath() + u'/' + QString::fromLatin1(name),
                                env->path(QStringLiteral("Sound/") + QString::fromLatin1(name))));
        Clock::setTimeScaleForTests(0.01);
        QElapsedTimer elapsed;
        elapsed.start();
        bool ended = false;
        playSoundPair(SoundPair::Station1, this, [&ended] { ended = true; });
        QTRY_VERIFY(ended);
        QVERIFY(elapsed.elapsed() >= Clock::scaledMs(3000));
    }

    void noteGeometry_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QRect>("unfolded");
        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("taskbar at the bottom")
            << QRect(0, 0, 1024, 728) << int(PopupNote::Edge::Bottom) << QRect(808, 626, 200, 100);
        QTest::newRow("no taskbar") << screen << int(PopupNote::Edge::Bottom) << QRect(808, 666, 200, 100);
        QTest::newRow("taskbar at the right")
            << QRect(0, 0, 984, 768) << int(PopupNote::Edge::Right) << QRect(768, 666, 200, 100);
        QTest::newRow("taskbar at the left")
            << QRect(40, 0, 984, 768) << int(PopupNote::Edge::Left) << QRect(56, 666, 200, 100);
        QTest::newRow("taskbar at the top")
            << QRect(0, 30, 1024, 738) << int(PopupNote::Edge::Top) << QRect(808, 32, 200, 100);
    }
    void noteGeometry() {
        QFETCH(QRect, workArea);
        QFETCH(int, edge);
        QFETCH(QRect, unfolded);
        const QRect screen(0, 0, 1024, 768);
        QCOMPARE(int(PopupNote::taskbarEdge(screen, workArea)), edge);
        QCOMPARE(PopupNote::unfoldedGeometry(screen, workArea), unfolded);
    }

    void noteUnfoldsStaysTwentySecondsFoldsAndDeletesItself() {
        auto* note = new PopupNote(QStringLiteral("提示:"), QStringLiteral("国际地震数据发生变化...(仅供参考)"));
        QPointer<PopupNote> alive(note);
        QVERIFY(note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(note->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(note->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(note->windowFlags().testFlag(Qt::Tool)); // no taskbar entry
        QVERIFY(note->height() <= PopupNote::stepPixels);

        QSignalSpy unfolded(note, &PopupNote::unfolded);
        QSignalSpy folding(note, &PopupNote::folding);
        QElapsedTimer clock;
        connect(note, &PopupNote::unfolded, this, [&clock] { clock.start(); });
        QVERIFY(unfolded.wait(5'000));
        QCOMPARE(note->size(), PopupNote::fullSize);
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(note->geometry(), PopupNote::unfoldedGeometry(screen->geometry(), screen->availableGeometry()));
        QVERIFY(folding.wait(5'000));
        QVERIFY(clock.elapsed() >= Clock::scaledMs(PopupNote::displayMs));
        QTRY_VERIFY(alive.isNull() || note->height() < PopupNote::fullSize.height()); // folding back
        QTRY_VERIFY(alive.isNull());                                                  // closed and deleted
    }

    void noteLook() {
        PopupNote note(QStringLiteral("提示:"), QStringLiteral("中国地震数据发生变化...(仅供参考)"));
        note.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(note.titleLabel()->pos(), QPoint(8, 8));
        QVERIFY(note.titleLabel()->font().bold());
        QCOMPARE(note.titleLabel()->font().pointSize(), 10);
        QVERIFY(!note.textLabel()->font().bold());
        QVERIFY(note.textLabel()->wordWrap());
        QCOMPARE(note.textLabel()->alignment(), Qt::AlignCenter);
        QSignalSpy unfolded(&note, &PopupNote::unfolded);
        QVERIFY(unfolded.wait(5'000));
        const QImage picture = note.grab().toImage();
        QCOMPARE(picture.size(), PopupNote::fullSize);
        // Light blue at the top, white at the bottom, inside the border.
        QCOMPARE(QColor(picture.pixel(100, 3)).blue(), 255);
        QVERIFY(QColor(picture.pixel(100, 3)).red() < 170);
        QVERIFY(QColor(picture.pixel(100, 96)).red() > 240);
        // The title is drawn in red.
        bool red = false;
        for (int x = 8; x < 40 && !red; ++x)
            for (int y = 8; y < 20 && !red; ++y)
                red = picture.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red);
    }

    void noteClosingRules_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closes");
        QTest::newRow("left on the title") << "title" << int(Qt::LeftButton) << true;
        QTest::newRow("right on the title") << "title" << int(Qt::RightButton) << true;
        QTest::newRow("left on the background") << "background" << int(Qt::LeftButton) << true;
        QTest::newRow("left on the text") << "text" << int(Qt::LeftButton) << false;
        QTest::newRow("right on the text") << "text" << int(Qt::RightButton) << true;
    }
    void noteClosingRules() {
        QFETCH(QString, where);
        QFETCH(int, button);
        QFETCH(bool, closes);
        auto* note = new PopupNote(QStringLiteral("提示:"), QStringLiteral("欧洲台"));
        QPointer<PopupNote> alive(note);
        QSignalSpy unfolded(note, &PopupNote::unfolded);
        QVERIFY(unfolded.wait(5'000));
        QWidget* target = note;
        if (where == u"title")
            target = note->titleLabel();
        else if (where == u"text")
            target = note->textLabel();
        const QPoint at = where == u"background" ? QPoint(195, 95) : target->rect().center();
        QTest::mouseRelease(target, Qt::MouseButton(button), {}, at);
        if (closes) {
            QTRY_VERIFY(alive.isNull());
        } else {
            QTest::qWait(20);
            QVERIFY(!alive.isNull());
            QVERIFY(note->isVisible());
            delete note;
        }
    }

    void notesStackAtTheSamePlace() {
        auto* first = new PopupNote(QStringLiteral("提示:"), QStringLiteral("一"));
        auto* second = new PopupNote(QStringLiteral("提示:"), QStringLiteral("二"));
        QSignalSpy one(first, &PopupNote::unfolded);
        QSignalSpy two(second, &PopupNote::unfolded);
        QVERIFY(two.wait(5'000) || two.count() == 1);
        QTRY_COMPARE(one.count(), 1);
        QCOMPARE(first->geometry(), second->geometry());
        delete first;
        delete second;
    }

    void balloonTruncation_data() {
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("expectedTitle");
        QTest::addColumn<int>("expectedText");
        QTest::newRow("short") << 2 << 30 << 2 << 30;
        QTest::newRow("exact") << 63 << 255 << 63 << 255;
        QTest::newRow("long") << 64 << 256 << 63 << 255;
        QTest::newRow("very long") << 500 << 5000 << 63 << 255;
    }
    void balloonTruncation() {
        QFETCH(int, titleLength);
        QFETCH(int, textLength);
        QFETCH(int, expectedTitle);
        QFETCH(int, expectedText);
        const BalloonMessage message = makeBalloon(QString(titleLength, u'提'), QString(textLength, u'震'), 1, 10);
        QCOMPARE(message.title.size(), expectedTitle);
        QCOMPARE(message.text.size(), expectedText);
        QCOMPARE(message.iconKind, 1);
        QCOMPARE(message.milliseconds, 10'000);
    }

    void balloonGoesToTheTrayOrNowhereWithoutFailing() {
        QSystemTrayIcon tray;
        setTrayAvailableForTests(true);
        QCOMPARE(
            showTrayBalloon(&tray, QStringLiteral("提示"), QStringLiteral("国内数据服务器繁忙暂时不能访问..."), 1, 10),
            BalloonRoute::Tray);
        setTrayAvailableForTests(false);
        // No tray and (in this test process) no session bus: nothing is shown, nothing fails.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QCOMPARE(showTrayBalloon(&tray, QStringLiteral("提示"), QStringLiteral("x"), 1, 10), BalloonRoute::Nowhere);
    }
};

QTEST_MAIN(TestAlerts)
#include "test_alerts.moc"
