// The file, waiting and screen functions the features share.
#include "PictureMakers.h"
#include "base/Archive.h"
#include "base/Clock.h"
#include "base/Delay.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/Paths.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"
#include "ui/Pictures.h"
#include "ui/ScreenCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

// Each test function, and each data row, gets a fresh TestEnvironment, so files and links made by
// one never reach the next. Names given to env are relative to its program folder: an absolute
// path minus programFolder's length is what readFile takes.
class TestFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    // QtTest calls this before every test function and every data row, replacing any environment
    // left from before.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Releases the environment once the function or row has run, before the next init builds
    // another.
    void cleanup() { env.reset(); }

    // The folder's regular maps, one more entry of some kind, and the number the next copy takes.
    void numberingSkipsEveryTakenEntry_data() {
        QTest::addColumn<QStringList>("maps");
        QTest::addColumn<QString>("entry"); // "dangling link", "link", "folder" or "pipe"
        QTest::addColumn<QString>("entryName");
        QTest::addColumn<qint64>("next");
        // The largest signed 32-bit and 64-bit values: the first must be stepped past into 64-bit
        // range, the second has no successor.
        const QString top32 = QStringLiteral("2147483647");
        const QString top64 = QStringLiteral("9223372036854775807");
        // 2147483647 + 1 = 2147483648, so the highest taken number wins over the lower 3 and the
        // count goes beyond 32 bits.
        QTest::newRow("after 2147483647")
            << QStringList{QStringLiteral("3"), top32} << QString() << QString() << 2147483648LL;
        // After the last 64-bit number: the first free one after the count.
        QTest::newRow("after the last 64-bit number")
            << QStringList{QStringLiteral("3"), top64} << QString() << QString() << 4LL;
        // Twenty digits do not fit in qint64, so that name yields no number and the result is 4,
        // the same as in the row above.
        QTest::newRow("past 64 bits is no number")
            << QStringList{QStringLiteral("3"), QStringLiteral("99999999999999999999")} << QString() << QString()
            << 4LL;
        // Each entry takes the number the count gives (links and pipes are counted, folders not).
        for (const char* entry : {"dangling link", "link", "pipe"})
            QTest::newRow(entry) << QStringList{QStringLiteral("1")} << QString::fromLatin1(entry)
                                 << QStringLiteral("3") << 4LL;
        // A folder named 2 beside 1.gif gives 3: the folder's name is still skipped as taken.
        QTest::newRow("folder") << QStringList{QStringLiteral("1")} << QStringLiteral("folder") << QStringLiteral("2")
                                << 3LL;
    }
    // Builds the day folder and the row's extra entry, checks nextArchiveNumber, then archives a
    // new map and checks that it lands under that number without touching any existing file or
    // link target.
    void numberingSkipsEveryTakenEntry() {
        QFETCH(QStringList, maps);
        QFETCH(QString, entry);
        QFETCH(QString, entryName);
        QFETCH(qint64, next);
        // The trailing separator lets entryName be appended directly to make a path inside the day
        // folder.
        const QString folder = env->path(QStringLiteral("temp/1/20110320/"));
        for (const QString& number : maps)
            env->writeFile(QStringLiteral("temp/1/20110320/%1.gif").arg(number), "keep");
        const QString taken = folder + entryName + QStringLiteral(".gif");
        const QString outside = env->path(QStringLiteral("outside.gif"));
        // Only the plain link gets a target file; the dangling link points at outside.gif, which
        // is never created.
        if (entry == u"link")
            env->writeFile(QStringLiteral("outside.gif"), "elsewhere");
        // Both link kinds end in "link", so this one branch makes the symlink for either.
        if (entry.endsWith(u"link"))
            QVERIFY(QFile::link(outside, taken));
        if (entry == u"folder")
            QVERIFY(QDir().mkpath(taken));
        // mkfifo returns 0 on success; the pipe named 3.gif must count as taken like a regular
        // map.
        if (entry == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(taken).constData(), 0600), 0);
        // The mask chooses which entries count, and the suffix is what the new name ends with, as
        // the path check below shows.
        QCOMPARE(nextArchiveNumber(folder, QStringLiteral("*.gif"), QStringLiteral(".gif")), next);

        env->writeFile(QStringLiteral("temp/temp.gif"), "new map");
        // Station 1 and this date lead to the same day folder set up above, so the copy competes
        // with the entries made there.
        const ArchiveCopy copy = archiveMap(1, QDate(2011, 3, 20), env->path(QStringLiteral("temp/temp.gif")),
                                            QStringLiteral("*.gif"), QStringLiteral(".gif"));
        QVERIFY(copy.copied);
        QCOMPARE(copy.path, folder + QString::number(next) + QStringLiteral(".gif"));
        // copy.path is absolute; removing programFolder's length gives the relative name readFile
        // expects.
        QCOMPARE(env->readFile(copy.path.mid(env->programFolder().size())), QByteArray("new map"));
        // Every earlier map still holds "keep": the copy took a new name and replaced nothing.
        for (const QString& number : maps)
            QCOMPARE(env->readFile(QStringLiteral("temp/1/20110320/%1.gif").arg(number)), QByteArray("keep"));
        // The link's target is unchanged, so the copy did not write through the link that took
        // number 3.
        if (entry == u"link")
            QCOMPARE(env->readFile(QStringLiteral("outside.gif")), QByteArray("elsewhere"));
        if (entry == u"dangling link")
            QVERIFY(!QFile::exists(outside)); // nothing written through the link
    }

    // readUtf8Text drops the first three bytes whether or not they are a byte order mark, as the
    // rows show.
    void readUtf8DropsThreeBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("with mark") << QByteArray("\xEF\xBB\xBF\xE5\x9C\xB0\xE9\x9C\x87 <b>")
                                   << QStringLiteral("地震 <b>");
        // "abcdef" loses "abc" although it has no mark.
        QTest::newRow("without mark loses three bytes") << QByteArray("abcdef") << QStringLiteral("def");
        // Three bytes or fewer leave an empty string rather than an error.
        QTest::newRow("three bytes") << QByteArray("\xEF\xBB\xBF") << QString();
        QTest::newRow("two bytes") << QByteArray("ab") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // Line endings pass through untranslated.
        QTest::newRow("crlf kept") << QByteArray("\xEF\xBB\xBFx\r\ny") << QStringLiteral("x\r\ny");
    }
    void readUtf8DropsThreeBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        env->writeFile(QStringLiteral("page.htm"), bytes);
        // Starting from "stale" shows that the result replaces the string's earlier content
        // instead of appending to it.
        QString read = QStringLiteral("stale");
        readUtf8Text(env->path(QStringLiteral("page.htm")), read);
        QCOMPARE(read, text);
    }

    // A missing file throws VelmoraError rather than leaving the text empty.
    void readMissingFileThrows() {
        QString text;
        QVERIFY_THROWS_EXCEPTION(VelmoraError, readUtf8Text(env->path(QStringLiteral("none.htm")), text));
    }

    // What a file the program reads but did not write may turn out to be.
    void onlyRegularFilesAreOpened_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("regular");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << QStringLiteral("file") << true << true;
        // A link to a regular file counts as regular, opens and reads like the file itself.
        QTest::newRow("link to a file") << QStringLiteral("link") << true << true;
        QTest::newRow("pipe") << QStringLiteral("pipe") << false << true;
        QTest::newRow("folder") << QStringLiteral("folder") << false << true;
        // entryExists is true for a dangling link, so it looks at the link itself, while
        // isRegularFile follows it and finds nothing.
        QTest::newRow("dangling link") << QStringLiteral("dangling link") << false << true;
        QTest::newRow("nothing") << QStringLiteral("nothing") << false << false;
        // /dev/zero exists but is a character device; reading it would never reach an end.
        QTest::newRow("device") << QStringLiteral("device") << false << true;
    }
    // Creates page.htm as the row's kind, then checks that isRegularFile, entryExists,
    // openRegularFile and readUtf8Text agree: only regular files open and read, and anything else
    // fails with a message or throws.
    void onlyRegularFilesAreOpened() {
        QFETCH(QString, kind);
        QFETCH(bool, regular);
        QFETCH(bool, exists);
        // A mark followed by "page": a raw readAll returns all of these bytes, and readUtf8Text
        // returns "page".
        const QByteArray page = QByteArrayLiteral("\xEF\xBB\xBFpage");
        // real.htm is written every time so that the link row has a target.
        env->writeFile(QStringLiteral("real.htm"), page);
        QString path = env->path(QStringLiteral("page.htm"));
        std::unique_ptr<NamedPipe> pipe;
        if (kind == u"file")
            env->writeFile(QStringLiteral("page.htm"), page);
        if (kind == u"link")
            QVERIFY(QFile::link(env->path(QStringLiteral("real.htm")), path));
        if (kind == u"pipe")
            pipe = std::make_unique<NamedPipe>(path, page);
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        if (kind == u"dangling link")
            QVERIFY(QFile::link(env->path(QStringLiteral("gone.htm")), path));
        if (kind == u"device")
            path = QStringLiteral("/dev/zero");

        QCOMPARE(isRegularFile(path), regular);
        QCOMPARE(entryExists(path), exists);
        QFile file(path);
        QString error;
        // openRegularFile fills error only when it refuses, so success and an empty message go
        // together.
        QCOMPARE(openRegularFile(file, error), regular);
        QCOMPARE(error.isEmpty(), regular);
        if (regular)
            QCOMPARE(file.readAll(), page);
        // Closed before readUtf8Text opens the same path again on its own.
        file.close();
        QString text;
        if (regular) {
            readUtf8Text(path, text);
            QCOMPARE(text, QStringLiteral("page"));
        } else {
            QVERIFY_THROWS_EXCEPTION(VelmoraError, readUtf8Text(path, text));
        }
        // Neither the type checks nor the refused open nor the failed read took anything from the
        // pipe.
        if (pipe)
            QVERIFY(!pipe->wasRead());
    }

    void writeUtf8IsMarkThenText() {
        const QString path = env->path(QStringLiteral("out.htm"));
        // The output is the three-byte mark followed by the text in UTF-8, with \r\n kept exactly
        // as written.
        writeUtf8Text(QStringLiteral("中国<|--ABC--|>\r\n"), path);
        QCOMPARE(env->readFile(QStringLiteral("out.htm")),
                 QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xE5\x9B\xBD<|--ABC--|>\r\n"));
        writeUtf8Text(QString(), path); // replaces the earlier file
        // An empty string still writes the mark, and reading it back gives an empty string.
        QCOMPARE(env->readFile(QStringLiteral("out.htm")), QByteArray("\xEF\xBB\xBF"));
        QString back = QStringLiteral("x");
        readUtf8Text(path, back);
        QVERIFY(back.isEmpty());
        // A missing parent folder is not created; the write throws instead.
        QVERIFY_THROWS_EXCEPTION(VelmoraError,
                                 writeUtf8Text(QStringLiteral("x"), env->path(QStringLiteral("no/dir/x.htm"))));
    }

    void listImageFilesMatchesTheMask() {
        const QString day = QStringLiteral("temp/1/20110320/");
        for (const char* name :
             {"1.gif", "2.gif", "10.gif", "a.gif.jpg", "5.GIF", ".hidden.gif", "b.gif.gif", "3.jpg", "notes.txt"})
            env->writeFile(day + QString::fromLatin1(name), "x");
        QDir().mkpath(env->path(day + QStringLiteral("x.gif"))); // a folder is never listed

        // A seed entry shows that results are appended to what the list already holds.
        QStringList list{QStringLiteral("kept")};
        listImageFiles(env->path(day), list, QStringLiteral("*.gif"));
        QCOMPARE(list.first(), QStringLiteral("kept")); // appends, never clears
        list.removeFirst();
        // Sorting removes any dependence on directory order. b.gif.gif loses both suffixes to
        // become b, 5.GIF matches the mask yet keeps its upper-case suffix, and .hidden.gif shows
        // that hidden names are listed.
        list.sort();
        // Mask ignores letter case; the removals keep it. Every ".gif", then every ".jpg", anywhere.
        QCOMPARE(list, (QStringList{QStringLiteral(".hidden"), QStringLiteral("1"), QStringLiteral("10"),
                                    QStringLiteral("2"), QStringLiteral("5.GIF"), QStringLiteral("b")}));

        QStringList jpgs;
        // a.gif.jpg loses .gif and .jpg to become a, and 3.jpg becomes 3; chopped(1) drops the
        // trailing separator to show the path works without it.
        listImageFiles(env->path(day.chopped(1)), jpgs, QStringLiteral("*.jpg")); // folder without separator
        jpgs.sort();
        QCOMPARE(jpgs, (QStringList{QStringLiteral("3"), QStringLiteral("a")}));

        QStringList twice;
        listImageFiles(env->path(day), twice, QStringLiteral("*.jpg"));
        // Nothing is de-duplicated: two calls each add the same two names, 2 + 2 = 4.
        listImageFiles(env->path(day), twice, QStringLiteral("*.jpg"));
        QCOMPARE(twice.size(), 4);

        QStringList none;
        // A folder that does not exist adds nothing and raises no error.
        listImageFiles(env->path(QStringLiteral("temp/9/")), none, QStringLiteral("*.gif"));
        QVERIFY(none.isEmpty());
    }

    void fileSizeOfWhatAPathNames() {
        env->writeFile(QStringLiteral("empty.gif"), QByteArray());
        env->writeFile(QStringLiteral("map.gif"), QByteArray(12345, 'm'));
        QCOMPARE(fileSizeOf(env->path(QStringLiteral("empty.gif"))), 0);
        QCOMPARE(fileSizeOf(env->path(QStringLiteral("map.gif"))), 12345);
        // -1 means that nothing matches the path.
        QCOMPARE(fileSizeOf(env->path(QStringLiteral("missing.gif"))), -1);
        // The path may be a wildcard pattern: m*.gif matches only map.gif here, giving its 12345
        // bytes.
        QCOMPARE(fileSizeOf(env->path(QStringLiteral("m*.gif"))), 12345);
        QCOMPARE(fileSizeOf(env->path(QStringLiteral("z*.gif"))), -1);
        QVERIFY(fileSizeOf(env->programFolder()) >= 0); // a folder is an entry too

        const QString old = QDir::currentPath();
        // Changing the current folder lets a bare name resolve inside the environment; the old
        // folder is put back afterwards.
        QDir::setCurrent(env->programFolder());
        QCOMPARE(fileSizeOf(QStringLiteral("map.gif")), 12345); // relative to the current folder
        QDir::setCurrent(old);
    }

    // A pause is a timer: the call returns at once, everything else runs meanwhile, the step goes on after.
    void aDelayWaitsByATimerAndHoldsNothing() {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // A 10 ms timer that keeps firing while the delay runs proves that the event loop was not
        // blocked.
        timer.start(10);
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 ranAfter = -1;
        afterDelay(200, this, [&] { ranAfter = elapsed.elapsed(); });
        QCOMPARE(ranAfter, -1); // not inside the call
        QTRY_VERIFY(ranAfter >= 0);
        // 190 instead of 200 allows 10 ms of timer slack.
        QVERIFY(ranAfter >= 190);
        // Over about 200 ms a 10 ms timer should tick around 20 times; at least 5 shows that
        // events were processed throughout. The count is printed on failure.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void aDelayOfZeroOrLessRunsOnTheNextTurn() {
        QStringList order;
        // A zero-time single-shot queued before the delays.
        QTimer::singleShot(0, this, [&order] { order << QStringLiteral("pending"); });
        afterDelay(0, this, [&order] { order << QStringLiteral("zero"); });
        afterDelay(-5, this, [&order] { order << QStringLiteral("negative"); });
        // Nothing runs inside the calls themselves.
        QVERIFY(order.isEmpty());
        QTRY_COMPARE(order.size(), 3);
        // The single-shot queued first runs first, so a delay of zero or less waits behind pending
        // work; the order of zero against negative is not checked.
        QCOMPARE(order.first(), QStringLiteral("pending"));
    }

    void aDelayFollowsTheClockScale() {
        // Scale 0.01 turns the 60 000 ms delay into about 600 ms; the 590 check below allows 10 ms
        // of slack.
        Clock::setTimeScaleForTests(0.01);
        // Started first with the unscaled wait: it fires first unless the delay is scaled.
        bool unscaledWaitOver = false;
        QTimer::singleShot(60'000, Qt::PreciseTimer, this, [&unscaledWaitOver] { unscaledWaitOver = true; });
        QElapsedTimer elapsed;
        elapsed.start();
        bool delayOver = false;
        afterDelay(60'000, this, [&delayOver] { delayOver = true; });
        QTRY_VERIFY(delayOver);
        // The unscaled 60-second timer has not fired, so the delay really was shortened.
        QVERIFY(!unscaledWaitOver);
        QVERIFY(elapsed.elapsed() >= 590);
    }

    void aDelayWhoseContextIsGoneNeverRuns() {
        bool ran = false;
        auto context = std::make_unique<QObject>();
        afterDelay(10, context.get(), [&ran] { ran = true; });
        // Deleting the context before its 10 ms have passed cancels the call; the 50 ms wait gives
        // it time to have fired otherwise.
        context.reset();
        QTest::qWait(50);
        QVERIFY(!ran);
    }

    // Maps and charts are about 1000 x 600; a picture that claims much more is refused before it is
    // decoded, like any picture that does not decode.
    void aPictureLargerThanAMapIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("a map") << sampleGif(1000, 600) << QByteArray("gif") << true;
        // 4096 x 4096 still decodes.
        QTest::newRow("PNG at the limit") << blankPng(4096, 4096) << QByteArray("png") << true;
        // A width of 4097 is refused even with a height of 1, so the limit applies to a side, not
        // only to the area.
        QTest::newRow("PNG one pixel wider") << blankPng(4097, 1) << QByteArray("png") << false;
        // These headers only declare 5600 x 5600; the files themselves are small, as the size
        // check below asserts.
        QTest::newRow("PNG declaring 5600 x 5600") << blankPng(5600, 5600) << QByteArray("png") << false;
        QTest::newRow("GIF declaring 5600 x 5600") << gifDeclaring(5600, 5600) << QByteArray("gif") << false;
    }
    void aPictureLargerThanAMapIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(bool, decodes);
        env->writeFile(QStringLiteral("picture"), bytes);
        const QString path = env->path(QStringLiteral("picture"));
        if (decodes) {
            QVERIFY(!decodePicture(path, format.constData()).isNull());
            return;
        }
        // Staying under 50 000 bytes shows that the refusal comes from the declared size, not from
        // a large file.
        QVERIFY(bytes.size() < 50'000);
        try {
            const QImage picture = decodePicture(path, format.constData());
            // Reaching this line means the picture decoded; the failure message reports its size.
            QFAIL(qPrintable(QStringLiteral("decoded at %1 x %2").arg(picture.width()).arg(picture.height())));
        } catch (const VelmoraError& e) {
            // The error message begins with the path followed by ": ".
            QVERIFY2(e.message().startsWith(path + QStringLiteral(": ")), qPrintable(e.message()));
        }
    }

    void captureScreenAreaWritesJpeg() {
        QWidget window;
        window.setStyleSheet(QStringLiteral("background: red;"));
        // The window sits at the origin, so the captured area lies on its red background.
        window.setGeometry(0, 0, 200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The capture writes to this fixed path in the base folder; it does not return the path.
        const QString path = inBaseDir(FileNames::Screenshot);
        // A false result on a platform without screen reading skips the test instead of failing
        // it.
        if (!captureScreenArea(0, 0, 100, 60))
            QSKIP("this platform cannot read screen pixels");
        QImageReader reader(path);
        // The format is detected from the content, so the bytes are JPEG whatever the name.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // Arguments 0, 0, 100, 60 give 100 x 60, consistent with left, top, right, bottom.
        QCOMPARE(reader.size(), QSize(100, 60));
    }

    void captureScreenAreaReplacesAPipeInItsPlace() {
        QWidget window;
        window.setGeometry(0, 0, 200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = inBaseDir(FileNames::Screenshot);
        // A pipe already sits at the screenshot path before the capture.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (!captureScreenArea(0, 0, 100, 60))
            QSKIP("this platform cannot read screen pixels");
        QVERIFY(isRegularFile(path)); // written beside and renamed over it, never into the pipe
        QCOMPARE(QImageReader(path).size(), QSize(100, 60));
    }

    void captureScreenAreaRefusesAnEmptyRectangle() {
        // Left 50 and right 50 give zero width, so no picture is made.
        QVERIFY(!captureScreenArea(50, 50, 50, 80));
        // A refused capture leaves no file behind.
        QVERIFY(!QFile::exists(inBaseDir(FileNames::Screenshot)));
    }
};

// QTEST_MAIN builds a full application object, which the widget tests need.
QTEST_MAIN(TestFiles)
#include "test_files.moc"
