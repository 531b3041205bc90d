// Desktop launcher, taskbar entry, the right-click filter and the error path.
#include "base/DesktopShortcut.h"
#include "support/TestEnvironment.h"
#include "ui/Handlers.h"
#include "ui/MessageBoxes.h"
#include "ui/RightClickFilter.h"
#include "ui/Taskbar.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::TestEnvironment;

namespace {
// Counts the mouse and context-menu events that reach it.
class EventCounter : public QWidget {
public:
    using QWidget::QWidget;
    // Counters start at zero and only grow: rightPresses counts right-button presses, leftPresses
    // every other button, contextMenus each context-menu event, so a check can tell which kind was
    // dropped.
    int rightPresses = 0;
    int leftPresses = 0;
    int contextMenus = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        (event->button() == Qt::RightButton ? rightPresses : leftPresses)++;
    }
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

// Exec's value as a desktop would split it: string escapes undone, then the quoted arguments.
QString unescapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
        } else {
            out += value[i];
        }
    }
    return out;
}
QString unquoteArgument(const QString& quoted) {
    QString out;
    // Drops the first and last characters as the enclosing quotes without checking them, keeps the
    // character after each backslash, then folds %% into %; input under two characters gives an
    // empty result. Example: "a\"b 100%%" yields a"b 100%.
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == u'\\')
            ++i;
        out += quoted[i];
    }
    return out.replace(QStringLiteral("%%"), QStringLiteral("%"));
}
QString entryValue(const QString& entry, const QString& key) {
    // Takes the first line beginning with key and =, so Name does not match Name[zh]=; an absent
    // key gives a null QString.
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}
} // namespace

// Each test function runs against a new TestEnvironment made in init and destroyed in cleanup, and
// takes the desktop, program and other folders it checks from it.
class TestDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    QString makeProgram(const QString& name) {
        env->writeFile(name, "#!/bin/sh\n");
        // Adds the owner's execute bit on top of the permissions the new file already has; the
        // returned path is what every launcher here points at.
        QFile::setPermissions(env->path(name), QFile::permissions(env->path(name)) | QFile::ExeOwner);
        return env->path(name);
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void launcherOnTheDesktop() {
        const QString program = makeProgram(QStringLiteral("velmora"));
        QVERIFY(createShortcut(program, QStringLiteral("Velmora"), QString(), -1));
        const QString link = env->desktopFolder() + QStringLiteral("/Velmora.desktop");
        QFile file(link);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QCOMPARE(entryValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entryValue(entry, QStringLiteral("Name")), QStringLiteral("Velmora"));
        // Exec is read back in two layers, string escapes first and argument quoting second, so it
        // round-trips to program only if quoting was applied before escaping when written.
        QCOMPARE(unquoteArgument(unescapeString(entryValue(entry, QStringLiteral("Exec")))), program);
        // programFolder() ends in a separator, which chopped(1) removes because Path is written
        // without one.
        QCOMPARE(unescapeString(entryValue(entry, QStringLiteral("Path"))), env->programFolder().chopped(1));
        QVERIFY(QFile::permissions(link) & QFileDevice::ExeOwner);
    }

    void execQuotingSurvivesOddFolderNames_data() {
        QTest::addColumn<QString>("folder");
        // Each row stresses one layer of the Exec format: non-ASCII and spaces, shell characters
        // (quote, dollar, backticks), a backslash with a field code %f and a bare %, and a leading
        // space that trimming would lose.
        QTest::newRow("spaces") << QStringLiteral("my programs/地震 监控");
        QTest::newRow("quote and dollar") << QStringLiteral("a\"b$HOME`x`");
        QTest::newRow("backslash and percent") << QStringLiteral("c\\d %f 100%");
        QTest::newRow("leading space") << QStringLiteral(" lead");
    }
    void execQuotingSurvivesOddFolderNames() {
        QFETCH(QString, folder);
        const QString program = makeProgram(folder + QStringLiteral("/velmora"));
        const QString entry = desktopEntryText(program, QStringLiteral("Velmora"));
        const QString exec = unescapeString(entryValue(entry, QStringLiteral("Exec")));
        QVERIFY(exec.startsWith(u'"') && exec.endsWith(u'"'));
        QCOMPARE(unquoteArgument(exec), program);
        QCOMPARE(unescapeString(entryValue(entry, QStringLiteral("Path"))), env->path(folder));
        // A literal %f from the folder name must reach the entry as %%f, since a bare %f is a
        // field code a launcher replaces; the check passes when %f is absent or %%f is present.
        QVERIFY(!entry.contains(QStringLiteral("%f")) || entry.contains(QStringLiteral("%%f")));
        // The launcher shows the program's icon, and task managers match its windows to it.
        QCOMPARE(entryValue(entry, QStringLiteral("Icon")), QStringLiteral("velmora"));
        QCOMPARE(entryValue(entry, QStringLiteral("StartupWMClass")), QStringLiteral("Velmora"));
    }

    // An installed program's launcher starts the command on the PATH, when that command is this program.
    void launcherTargetIsTheCommandOnThePathWhenItIsThisProgram_data() {
        QTest::addColumn<QString>("onPath"); // what bin/velmora is: a link to the program, another program, nothing
        QTest::addColumn<bool>("command");
        QTest::newRow("link to this program") << QStringLiteral("link") << true;
        QTest::newRow("another program") << QStringLiteral("other") << false;
        QTest::newRow("none") << QString() << false;
    }
    void launcherTargetIsTheCommandOnThePathWhenItIsThisProgram() {
        QFETCH(QString, onPath);
        QFETCH(bool, command);
        const QString program = makeProgram(QStringLiteral("opt/velmora"));
        QDir().mkpath(env->path(QStringLiteral("bin")));
        const QString onPathFile = env->path(QStringLiteral("bin/velmora"));
        // The link is relative, so it resolves to the program only from inside bin; in the other
        // row a byte-identical copy still counts as another program.
        if (onPath == u"link")
            QVERIFY(QFile::link(QStringLiteral("../opt/velmora"), onPathFile));
        else if (onPath == u"other")
            QVERIFY(QFile::copy(program, onPathFile));
        const QByteArray path = qgetenv("PATH");
        // The environment's bin goes first on PATH so its command is found before any installed
        // one, and PATH is restored before the comparison so a failure leaves the process's PATH
        // unchanged.
        qputenv("PATH", QFile::encodeName(env->path(QStringLiteral("bin"))) + ':' + path);
        const QString target = launcherTarget(program);
        qputenv("PATH", path);
        QCOMPARE(target, command ? onPathFile : program);
    }

    void launcherIsReplacedAndNamedAfterTheTarget() {
        const QString program = makeProgram(QStringLiteral("velmora.bin"));
        // Puts a file that is not a desktop entry under the launcher's name; the header check
        // below passes only if createShortcut replaced it.
        env->writeFile(QStringLiteral("../Desktop/velmora.desktop"), "old launcher");
        QVERIFY(createShortcut(program, QString(), QString(), -1)); // empty name: the target's base name
        QFile file(env->desktopFolder() + QStringLiteral("/velmora.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("[Desktop Entry]"));
    }

    void launcherFailures() {
        const QString program = makeProgram(QStringLiteral("velmora"));
        // Missing target.
        QVERIFY(!createShortcut(env->path(QStringLiteral("nothing")), QStringLiteral("Velmora"), QString(), -1));
        // A named folder that does not exist.
        QVERIFY(!createShortcut(program, QStringLiteral("Velmora"), env->path(QStringLiteral("none/")), -1));
        // A name that would leave the folder.
        QVERIFY(!createShortcut(program, QStringLiteral("../Velmora"), QString(), -1));
        // No desktop folder at all.
        setDesktopFolderForTests(env->path(QStringLiteral("no-desktop")));
        // With the desktop folder pointed at a path that does not exist, creation fails without
        // making that folder and without falling back to the environment's desktop, which stays
        // empty.
        QVERIFY(!createShortcut(program, QStringLiteral("Velmora"), QString(), -1));
        QVERIFY(!QFile::exists(env->path(QStringLiteral("no-desktop"))));
        QVERIFY(QDir(env->desktopFolder()).isEmpty());
        // A named existing folder works, with or without its trailing separator; the desktop wins over it.
        QVERIFY(createShortcut(program, QStringLiteral("InFolder"), env->programFolder(), -1));
        QVERIFY(QFile::exists(env->path(QStringLiteral("InFolder.desktop"))));
        setDesktopFolderForTests(env->desktopFolder());
        // A last argument of 0 instead of -1 sends the launcher to the desktop even though a
        // folder is named, and nothing is written in that folder.
        QVERIFY(createShortcut(program, QStringLiteral("Special"), env->programFolder(), 0));
        QVERIFY(QFile::exists(env->desktopFolder() + QStringLiteral("/Special.desktop")));
        QVERIFY(!QFile::exists(env->path(QStringLiteral("Special.desktop"))));
    }

    void hiddenTaskbarEntryStaysHidden() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // hideTaskbarEntry leaves the window hidden and sets Qt::Tool, the flag that keeps it out
        // of the taskbar when shown again.
        hideTaskbarEntry(&window);
        QVERIFY(!window.isVisible());
        window.show();
        QVERIFY(window.isVisible());
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    }

    void rightClicksAreDroppedOnlyInsideBlockedWidgets() {
        RightClickFilter filter;
        // Installed on the application, the filter sees each event before its target; after block,
        // right presses and context menus anywhere inside blocked, child inner included, are
        // dropped, while open, outside it, gets all three kinds.
        qApp->installEventFilter(&filter);
        QWidget window;
        auto* blocked = new QWidget(&window);
        auto* inner = new EventCounter(blocked);
        auto* open = new EventCounter(&window);
        filter.block(blocked);
        window.show();

        for (EventCounter* target : {inner, open}) {
            QTest::mousePress(target, Qt::RightButton);
            QTest::mousePress(target, Qt::LeftButton);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
            QApplication::sendEvent(target, &menu);
        }
        QCOMPARE(inner->rightPresses, 0);
        QCOMPARE(inner->contextMenus, 0);
        QCOMPARE(inner->leftPresses, 1);
        QCOMPARE(open->rightPresses, 1);
        QCOMPARE(open->contextMenus, 1);
        qApp->removeEventFilter(&filter);
    }

    void escapingErrorsReachTheErrorBox() {
        // runHandler catches what escapes the callable and records one error box with its message,
        // for the program's own error type and a plain std::runtime_error alike, in call order.
        runHandler([] { throw VelmoraError(QStringLiteral("图片无法解码")); });
        runHandler([] { throw std::runtime_error("plain"); });
        runHandler([] {}); // nothing escapes: no box
        const auto boxes = MessageBoxes::shown();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(boxes[0].text, QStringLiteral("图片无法解码"));
        QCOMPARE(boxes[1].text, QStringLiteral("plain"));

        MessageBoxes::clearShown();
        MessageBoxes::information(nullptr, QStringLiteral("[1]网络未连接!"));
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("[1]网络未连接!")});
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Information);
    }

    void connectedHandlersRunThroughTheErrorPath() {
        QPushButton button;
        // onSignal wraps the slot, so an exception thrown during click() ends in an error box
        // instead of leaving the signal emission.
        onSignal(&button, &QPushButton::clicked, &button, [] { throw VelmoraError(QStringLiteral("boom")); });
        button.click();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("boom")});
    }

    // An error box opens over the window its target names, else over the main window the app registered.
    void errorBoxesOpenOverTheirWindow() {
        QWidget mainWindow;
        QWidget otherWindow;
        QPushButton button;
        // Per case: the window registered with setErrorBoxWindow, the ErrorTarget given to
        // onSignal, and the parent the box must get. A boxKey alone keeps the registered parent, a
        // target window overrides it, and with neither the box has none.
        struct Case {
            QWidget* registered;
            ErrorTarget target;
            QWidget* expected;
        } cases[] = {
            {nullptr, {}, nullptr},
            {&mainWindow, {}, &mainWindow},
            {&mainWindow, {.boxKey = QStringLiteral("station 1")}, &mainWindow},
            {&mainWindow, {.window = &otherWindow}, &otherWindow},
        };
        for (const Case& c : cases) {
            MessageBoxes::clearShown();
            setErrorBoxWindow(c.registered);
            // Each round disconnects its connection; otherwise earlier rounds' slots would also
            // fire on click and add boxes beyond the one expected.
            const auto connection = onSignal(
                &button, &QPushButton::clicked, &button, [] { throw VelmoraError(QStringLiteral("boom")); }, c.target);
            button.click();
            QObject::disconnect(connection);
            QCOMPARE(MessageBoxes::shown().size(), 1);
            QCOMPARE(MessageBoxes::shown().first().parent.data(), c.expected);
        }
        // Clears the registration so no later box is parented to a window destroyed when this
        // function returns.
        setErrorBoxWindow(nullptr);
    }
};

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
