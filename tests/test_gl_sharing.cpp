// The first browser view makes Qt's shared GL context itself, with a symbol Qt declares only privately
// (ui/GlSharing.cpp): this fails when a Qt update stops that working. Run on xcb under Xvfb, where the
// context is real, in a process that links no browser engine, as the program.
#include "base/PluginLibraries.h"
#include "ui/GlSharing.h"
#include "ui/LazyWebView.h"
#include "ui/RightClickFilter.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace velmora;

class TestGlSharing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstBrowserViewMakesTheSharedGlContext() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs a real X server (run by CTest under xvfb-run)");
        setPluginFolderForTests(QStringLiteral(VELMORA_PLUGIN_FOLDER));
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(mappedGlDrivers(), QStringList()); // shown without the GL driver
        QVERIFY(!QOpenGLContext::globalShareContext());

        const WId nativeWindow = window.winId();
        RightClickFilter rightClicks;
        LazyWebView::Options options;
        options.blockRightClick = true;
        auto* view = new LazyWebView(QStringLiteral("View"), options, &rightClicks, &window);
        view->setGeometry(window.rect());
        auto* cornerButton = new QPushButton(QStringLiteral("查看"));
        view->putInCorner(cornerButton);
        const auto middleColour = [view] {
            const QPoint middle = view->mapToGlobal(view->rect().center());
            return QGuiApplication::primaryScreen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage().pixelColor(0, 0);
        };
        // From the placeholder to the page the view's place is never black, as it is while a window is
        // remade on X.
        int blackPictures = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { blackPictures += middleColour() == QColor(Qt::black); });
        watch.start(5);
        view->show(); // the placeholder first, the engine after its paint
        QVERIFY(view->isPlaceholderShown());
        QVERIFY(!view->isCreated());
        QTRY_VERIFY_WITH_TIMEOUT(view->isCreated(), 30'000);
        const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        QVERIFY2(shared && shared->isValid(), "the shared GL context was not made: see ui/GlSharing.cpp");
        QVERIFY(!mappedGlDrivers().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!view->isPlaceholderShown(), 30'000); // an empty view, drawn

        // A page is drawn on the screen through the shared context.
        const QTemporaryDir folder;
        QFile page(folder.filePath(QStringLiteral("green.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body style='background:#14a03c'></body></html>");
        page.close();
        QSignalSpy loaded(view, &LazyWebView::loadFinished);
        view->navigate(QUrl::fromLocalFile(page.fileName()));
        QVERIFY(loaded.wait(30'000));
        QTRY_COMPARE_WITH_TIMEOUT(middleColour(), QColor(0x14, 0xa0, 0x3c), 10'000);
        watch.stop();
        QCOMPARE(blackPictures, 0);
        // The engine's view drew with OpenGL in a window of its own: the main window stayed as it was.
        QCOMPARE(window.winId(), nativeWindow);
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        // What lies over the view went into its window with it, above the engine's render surface: seen and
        // clicked there.
        QWidget* engineView = view->view();
        const QPoint onButton = cornerButton->mapTo(engineView, cornerButton->rect().center());
        QCOMPARE(engineView->childAt(onButton), cornerButton);
        QVERIFY(cornerButton->isVisible());
        // Right clicks are dropped in the view's own window too.
        QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(10, 10), engineView->mapToGlobal(QPointF(10, 10)),
                               Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QVERIFY(rightClicks.eventFilter(engineView->focusProxy(), &rightPress));
    }
};

QTEST_MAIN(TestGlSharing)
#include "test_gl_sharing.moc"
