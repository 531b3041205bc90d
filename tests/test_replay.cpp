// The replay tab against day folders the tests write: the day list, the selected map and the player.
#include "PictureMakers.h"
#include "SimulatedServices.h"
#include "base/Clock.h"
#include "base/DayList.h"
#include "base/Paths.h"
#include "support/GuiFixture.h"
#include "support/NamedPipe.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;
using velmora::sim::SimulatedServices;

class TestReplay : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    TestEnvironment* env = nullptr;
    // The replay tab's controls, found by name.
    struct {
        QComboBox* station;
        QLineEdit* stationId;
        QPushButton* playToday;
        QPushButton* listToday;
        QDateEdit* day;
        QPushButton* playHistory;
        QPushButton* listDay;
        QPushButton* stop;
        PictureView* picture;
        QListWidget* images;
        QAction* showChanges;
    } replay{};
    const QDate today = QDate(2011, 3, 20);

    // Frame n of a station's day is a picture n + base pixels wide, so the view tells which one it shows.
    void writeDay(int station, const QDate& day, const QList<int>& numbers, int base = 100) {
        for (int n : numbers) {
            const QString name = QStringLiteral("temp/%1/%2/%3").arg(station).arg(archiveDayKey(day)).arg(n);
            if (station == 3)
                env->writeFile(name + QStringLiteral(".jpg"), sampleJpeg(base + n, 20));
            else
                env->writeFile(name + QStringLiteral(".gif"), sampleGif(base + n, 20));
        }
    }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < replay.images->count(); ++i)
            names << replay.images->item(i)->text();
        return names;
    }
    int shownWidth() const { return replay.picture->pixmap().width(); }
    void chooseStation(int index) { replay.station->setCurrentIndex(index); }
    bool idle() const {
        return replay.playToday->isEnabled() && replay.playHistory->isEnabled() && !replay.stop->isEnabled();
    }

private Q_SLOTS:
    void init() {
        gui = std::make_unique<GuiFixture>();
        env = &gui->env;
        Clock::setTimeScaleForTests(0.01);
        Clock::setRunningClockForTests(QDateTime(today, QTime(12, 0)));
        gui->start();
        gui->showPage(QStringLiteral("TabSheet14")); // the replay tab, built when first shown
        const auto button = [this](const char* name) { return gui->find<QPushButton>(QString::fromLatin1(name)); };
        replay = {gui->find<QComboBox>(QStringLiteral("ComboBoxClass")),
                  gui->find<QLineEdit>(QStringLiteral("Edit_ID")),
                  button("Button_1_RPlay"),
                  button("Button5"),
                  gui->find<QDateEdit>(QStringLiteral("DateTimePicker1")),
                  button("Button_1_HistoryPaly"),
                  button("Button12"),
                  button("Button_1_StopPlay"),
                  gui->find<PictureView>(QStringLiteral("Image3")),
                  gui->find<QListWidget>(QStringLiteral("ListBox_ImagesList")),
                  gui->find<QAction>(QStringLiteral("Action_ShowChanges"))};
    }
    void cleanup() { gui.reset(); }

    void numericSortAndNames() {
        QStringList names = {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("11"),
                             QStringLiteral("3")};
        sortNumerically(names);
        QCOMPARE(names, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("10"), QStringLiteral("11")}));
        QVERIFY(isArchiveNumber(QStringLiteral("12")));
        for (const char* name : {"", "a", "5.GIF", "-1", "+1", "1e3", " 1", "9223372036854775808"})
            QVERIFY2(!isArchiveNumber(QString::fromLatin1(name)), name);
    }

    void numbersPastThirtyTwoBitsAreListedInOrder() {
        // The numbering goes past 2147483647 with 64 bits; names past 64 bits are no numbers.
        writeDay(1, today, {1, 2});
        for (const char* name : {"2147483647", "2147483648", "9223372036854775807", "9223372036854775808"})
            env->writeFile(QStringLiteral("temp/1/20110320/%1.gif").arg(QLatin1String(name)), sampleGif(90, 20));
        replay.listToday->click();
        QCOMPARE(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2147483647"),
                                        QStringLiteral("2147483648"), QStringLiteral("9223372036854775807")}));
        replay.images->setCurrentRow(3);
        QCOMPARE(shownWidth(), 90);
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void aPipeInADayIsNeverOpened() {
        writeDay(1, today, {1, 3});
        const NamedPipe pipe(env->path(QStringLiteral("temp/1/20110320/2.gif")), sampleGif(102, 20));
        replay.listToday->click();
        QCOMPARE(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        replay.playToday->click();
        gui->settle();
        QCOMPARE(shownWidth(), 103);
        QVERIFY(idle());
        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(!pipe.wasRead());
    }

    void aDayIsListedInNumericOrder() {
        QList<int> numbers;
        for (int n = 12; n >= 1; --n)
            numbers << n;
        writeDay(1, today, numbers);
        writeDay(3, today, {1, 2}); // another station's day
        env->writeFile(QStringLiteral("temp/1/20110320/notes.gif"), "not a map");
        env->writeFile(QStringLiteral("temp/1/20110320/99.jpg"), "wrong type");
        QVERIFY(replay.images->isHidden());
        replay.listToday->click();
        QVERIFY(!replay.images->isHidden());
        QStringList expected;
        for (int n = 1; n <= 12; ++n)
            expected << QString::number(n);
        QCOMPARE(listed(), expected);
        QVERIFY(replay.images->selectedItems().isEmpty());
        QVERIFY(!replay.picture->hasPicture()); // the fill shows nothing by itself
        QVERIFY(MessageBoxes::shown().isEmpty());

        chooseStation(2); // Europe: only its JPEG maps
        QCOMPARE(replay.stationId->text(), QStringLiteral("3"));
        replay.listToday->click();
        QCOMPARE(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void emptyAndMissingDays() {
        QDir().mkpath(env->path(QStringLiteral("temp/1/20110320")));
        replay.listToday->click();
        QVERIFY(listed().isEmpty());
        QVERIFY(!replay.images->isHidden());
        QVERIFY(MessageBoxes::shown().isEmpty());

        replay.day->setDate(today.addDays(-3));
        replay.playHistory->setEnabled(false);
        replay.listDay->click();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("系统没有该日期震况数据.")});
        QVERIFY(replay.playHistory->isEnabled()); // the fallback
        QVERIFY(listed().isEmpty());
    }

    void aSelectionShowsTheNamedMapOfThePickersDayAndTheCurrentStation() {
        const QDate other = today.addDays(-1);
        writeDay(1, today, {1, 2, 3});
        writeDay(2, other, {1, 2, 3}, 300);
        replay.listToday->click();
        replay.day->setDate(other); // no refill
        chooseStation(1);
        replay.images->setCurrentRow(1);
        QCOMPARE(shownWidth(), 302);

        // A gap: the entry shows the map it names, also when reached with the arrow keys.
        writeDay(1, today, {4}); // 1 2 3 4, then 2 goes
        QFile::remove(env->path(QStringLiteral("temp/1/20110320/2.gif")));
        replay.day->setDate(today);
        chooseStation(0);
        replay.listToday->click();
        QCOMPARE(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
        replay.images->setFocus();
        replay.images->setCurrentRow(0);
        QTest::keyClick(replay.images, Qt::Key_Down);
        QCOMPARE(shownWidth(), 103);
        QTest::keyClick(replay.images, Qt::Key_Down);
        QCOMPARE(shownWidth(), 104);

        // A map that does not decode: the error box, the earlier map stays.
        env->writeFile(QStringLiteral("temp/1/20110320/3.gif"), "broken");
        replay.images->setCurrentRow(1);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        QCOMPARE(shownWidth(), 104);
    }

    void aReplayShowsEveryFrameForItsTime() {
        QList<int> numbers;
        for (int n = 1; n <= 10; ++n)
            numbers << n;
        writeDay(1, today, numbers);
        // A clock five times fast: real overheads stay small beside the waits.
        Clock::setTimeScaleForTests(0.2);
        Clock::setRunningClockForTests(QDateTime(today, QTime(12, 0)));
        const QDateTime start = Clock::now();
        bool stateWhileRunning = false;
        QTimer::singleShot(Clock::scaledMs(150), this, [this, &stateWhileRunning] {
            stateWhileRunning =
                !replay.playToday->isEnabled() && replay.playHistory->isEnabled() && replay.stop->isEnabled();
        });
        replay.playToday->click();
        gui->settle();
        const qint64 took = start.msecsTo(Clock::now());
        QVERIFY2(took >= 1000, qPrintable(QString::number(took))); // ten frames of 100 ms, never faster
        QVERIFY(stateWhileRunning);
        QCOMPARE(shownWidth(), 110); // the last frame stays
        QVERIFY(idle());
        QVERIFY(replay.images->selectedItems().isEmpty()); // the selection never follows the frames
    }

    void stopDuringAFramesWaitLeavesThatFrame() {
        Clock::setTimeScaleForTests(0.2);
        QList<int> numbers;
        for (int n = 1; n <= 10; ++n)
            numbers << n;
        replay.day->setDate(today.addDays(-2));
        writeDay(1, today.addDays(-2), numbers);
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [this, &watch] {
            if (shownWidth() == 104) { // frame 4 is on screen: stop during its wait
                replay.stop->click();
                watch.stop();
            }
        });
        watch.start(1);
        replay.playHistory->click();
        gui->settle();
        QCOMPARE(shownWidth(), 104);
        QVERIFY(idle());
    }

    void aStationChangeTakesTheNextFramesFromTheNewStation() {
        QList<int> numbers;
        for (int n = 1; n <= 6; ++n)
            numbers << n;
        writeDay(1, today, numbers);
        writeDay(2, today, numbers, 200);
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [this, &watch] {
            if (shownWidth() == 102) {
                chooseStation(1);
                watch.stop();
            }
        });
        watch.start(1);
        replay.playToday->click();
        gui->settle();
        QCOMPARE(shownWidth(), 206);
    }

    // Every frame, selected or played, rings its changes against the entry before it; the first has none.
    void framesCarryTheRingsOfTheirChanges() {
        for (int n = 1; n <= 3; ++n) {
            const QImage map = sim::worldMap(1, n, n * SimulatedServices::minutesPerVersion);
            env->writeFile(QStringLiteral("temp/1/20110320/%1.gif").arg(n), encodeGif(map));
        }
        const auto ringedQuake = [this]() -> int { // the quake the shown frame rings; 0 for none
            const QList<QRect> changes = replay.picture->changes();
            for (int n = 1; n <= 3 && changes.size() == 1; ++n)
                if (changes.first().contains(sim::quakeDot(1, n).center()))
                    return n;
            return changes.isEmpty() ? 0 : -1;
        };
        replay.listToday->click();
        for (const int row : {0, 1, 2, 1}) { // the last step goes back up
            replay.images->setCurrentRow(row);
            QCOMPARE(ringedQuake(), row == 0 ? 0 : row + 1);
        }

        QList<int> played;
        qint64 lastKey = replay.picture->pixmap().cacheKey();
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const qint64 key = replay.picture->pixmap().cacheKey();
            if (key != lastKey && replay.stop->isEnabled()) {
                lastKey = key;
                played << ringedQuake();
            }
        });
        Clock::setTimeScaleForTests(0.2);
        watch.start(1);
        replay.playToday->click();
        gui->settle();
        QCOMPARE(played, (QList<int>{0, 2, 3}));

        replay.showChanges->setChecked(false);
        QVERIFY(!replay.picture->changesShown());
    }

    void aCorruptFrameEndsTheReplay() {
        writeDay(1, today, {1, 2, 3});
        env->writeFile(QStringLiteral("temp/1/20110320/2.gif"), "not a picture");
        replay.playToday->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(shownWidth(), 101);
        QVERIFY(idle());

        MessageBoxes::clearShown();
        replay.playToday->click(); // a missing day: the box, and idle again
        gui->settle();
        replay.day->setDate(today.addDays(5));
        replay.playHistory->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shownTexts().last(), QStringLiteral("系统没有该日期震况数据."));
        QVERIFY(idle());
    }
};

QTEST_MAIN(TestReplay)
#include "test_replay.moc"
