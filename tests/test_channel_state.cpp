// The channels' state without a window: when a station archives and alarms, when the quick reports alarm.
#include "base/ChannelState.h"

#include <QtTest>

using namespace velmora;

class TestChannelState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signatures() {
        QCOMPARE(signatureOf(0), QStringLiteral("0"));
        QCOMPARE(signatureOf(12345), QStringLiteral("12345"));
        QCOMPARE(signatureOf(-1), QStringLiteral("-1")); // a missing file
    }

    // A script of refreshes, as the station channel runs them: a size each, "u" in front while unmonitored,
    // "q" while the alarm switch is off, "x" behind when the archive copy fails. One letter a refresh comes
    // out: "-" not archived, "b" archived without alarm, "A" archived with the alarm.
    void stationArchivesAndAlarms_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("archived");
        QTest::newRow("the first archive only arms") << "100"
                                                     << "b"
                                                     << "100";
        QTest::newRow("a later change alarms") << "100 120"
                                               << "bA"
                                               << "120";
        QTest::newRow("equal sizes are skipped") << "100 100 100"
                                                 << "b--"
                                                 << "100";
        QTest::newRow("a size seen before is a change") << "100 120 100"
                                                        << "bAA"
                                                        << "100";
        QTest::newRow("a zero-byte map differs from the empty start") << "0"
                                                                      << "b"
                                                                      << "0";
        QTest::newRow("unmonitored refreshes never archive") << "u100 u120"
                                                             << "--"
                                                             << "";
        QTest::newRow("monitoring off and on keeps the archived signature") << "100 u120 100 130"
                                                                            << "b--A"
                                                                            << "130";
        QTest::newRow("alarm switch off archives and arms") << "q100 q120 130"
                                                            << "bbA"
                                                            << "130";
        QTest::newRow("a failed copy alarms and holds -1") << "100 120x"
                                                           << "bA"
                                                           << "-1";
        QTest::newRow("a failed copy is tried again") << "100 120x 120 120"
                                                      << "bAA-"
                                                      << "120";
        QTest::newRow("a failed first copy arms") << "100x"
                                                  << "b"
                                                  << "-1";
    }
    void stationArchivesAndAlarms() {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFETCH(QString, archived);
        StationState state;
        QString out;
        for (QString step : script.split(u' ')) {
            const bool monitored = !step.startsWith(u'u');
            const bool alarmSwitchOn = !step.startsWith(u'q');
            const bool copyFails = step.endsWith(u'x');
            step.remove(u'u').remove(u'q').remove(u'x');
            const qint64 size = step.toLongLong();

            state.recordDownload(size);
            QCOMPARE(state.current, QString::number(size));
            if (!state.needsArchive(monitored)) {
                out += u'-';
                continue;
            }
            state.recordArchive(copyFails ? -1 : size);
            out += state.alarmDue(alarmSwitchOn) ? u'A' : u'b';
            QVERIFY(state.armed); // after every archive
        }
        QCOMPARE(out, expected);
        QCOMPARE(state.archived, archived);
    }

    void stationStartsUnarmedAndEmpty() {
        const StationState state;
        QVERIFY(state.current.isEmpty());
        QVERIFY(state.archived.isEmpty());
        QVERIFY(!state.armed);
        QVERIFY(!state.needsArchive(true)); // nothing downloaded yet: both empty
    }

    // A script of quick-report refreshes: the written page's size, or "f" for a refresh that wrote no page;
    // "q" in front while the alarm switch is off. One letter a refresh: "-" the signature is unchanged, "o" it
    // changed with the switch off, "b" it changed and became the baseline, "A" it changed and alarmed.
    void quickReportAlarms_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("signature");
        QTest::newRow("the first page is the baseline") << "110"
                                                        << "b"
                                                        << "110";
        QTest::newRow("the next change alarms") << "110 200"
                                                << "bA"
                                                << "200";
        QTest::newRow("equal sizes raise nothing") << "110 110"
                                                   << "b-"
                                                   << "110";
        QTest::newRow("a size seen before is a change") << "110 200 110"
                                                        << "bAA"
                                                        << "110";
        QTest::newRow("a failed refresh keeps the signature") << "110 f 110 200"
                                                              << "b--A"
                                                              << "200";
        QTest::newRow("switch off takes no baseline") << "q110 200 300"
                                                      << "obA"
                                                      << "300";
        QTest::newRow("switch off once armed: no alarm, still armed") << "110 q200 300"
                                                                      << "boA"
                                                                      << "300";
        QTest::newRow("nothing written yet") << "f f"
                                             << "--"
                                             << "";
    }
    void quickReportAlarms() {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFETCH(QString, signature);
        QuickReportState state;
        QString out;
        for (QString step : script.split(u' ')) {
            const bool alarmSwitchOn = !step.startsWith(u'q');
            step.remove(u'q');
            if (step == u"f" || !state.recordPage(step.toLongLong())) {
                out += u'-';
                continue;
            }
            const bool wasArmed = state.armed;
            const bool alarm = state.alarmDue(alarmSwitchOn);
            out += alarm ? u'A' : state.armed != wasArmed ? u'b' : u'o';
        }
        QCOMPARE(out, expected);
        QCOMPARE(state.signature, signature);
    }
};

QTEST_GUILESS_MAIN(TestChannelState)
#include "test_channel_state.moc"
