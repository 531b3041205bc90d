#pragma once

#include "LocalHttpServer.h"
#include "alerts/TrayBalloon.h"
#include "base/HostSettings.h"
#include "support/Recorders.h"
#include "support/TestEnvironment.h"
#include "ui/RightClickFilter.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace velmora {
class MainWindow;
class PictureView;
class PopupNote;
} // namespace velmora

namespace velmora::test {

// Ends the test run, naming what was looked for: a test that reaches for a control the window lacks has
// nothing sensible left to check.
[[noreturn]] void missingObject(const char* type, const QString& name, const QString& where);

// The named object of that type below the root; a missing one ends the test run with its name.
template <typename T> T* findIn(const QObject& root, const QString& name) {
    T* found = root.findChild<T*>(name, Qt::FindChildrenRecursively);
    if (!found)
        missingObject(T::staticMetaObject.className(), name, root.objectName());
    return found;
}

// A monitor tab's controls, found by their object names. The station-only ones are null on the
// quick-report tab.
struct MonitorTab {
    QGroupBox* topBar = nullptr;
    QPushButton* refresh = nullptr;
    QLabel* periodLabel = nullptr;
    QComboBox* period = nullptr;
    QCheckBox* monitor = nullptr;
    QCheckBox* playSound = nullptr;
    QGroupBox* content = nullptr;
    QTimer* timer = nullptr;

    PictureView* map = nullptr;
    QLineEdit* mapSize1 = nullptr;
    QLineEdit* mapSize2 = nullptr;
    QCheckBox* flag = nullptr;
    QListWidget* imagesCount = nullptr;
    QPushButton* check = nullptr;
    QCheckBox* showChanges = nullptr;
    QList<QWidget*> overlays; // the labels and legends over the map: the content group's widgets but the map
};

// The main window as the GUI tests drive it: a test environment (every seam in its test position), a test
// server the chosen services point at, recorders of sounds, balloons and log lines, and the window, made by
// start() so that a test can set seams and write files first. Controls are found by their object names and
// driven as a user drives them.
class GuiFixture {
public:
    // The services given are pointed at a test server made for them.
    explicit GuiFixture(std::initializer_list<Service> served = {});
    ~GuiFixture();
    Q_DISABLE_COPY_MOVE(GuiFixture)

    TestEnvironment env;
    std::unique_ptr<standin::LocalHttpServer> server;
    QStringList events; // "sound <file>", "speak <text>" and "log <line>", in the order they happened
    RecordingSoundOutput sounds{&events};
    RecordingSpeechOutput speech{&events}; // "speak <text>": tests never speak aloud
    QList<BalloonMessage> balloons;
    RightClickFilter rightClicks;

    void serve(Service service); // points the service at the test server, made when first needed

    MainWindow& start();        // a new window, shown; an earlier one goes first
    MainWindow& window() const; // the window start() made
    void closeWindow();    // the window and every pop-up note go

    template <typename T = QWidget> T* find(const QString& name) const { return findIn<T>(*windowWidget(), name); }
    // A top-level window of the program other than the main window (the enlarged map's Form2 and the like).
    template <typename T = QWidget> static T* findWindow(const QString& name) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<T*>(widget); window && window->objectName() == name)
                return window;
        missingObject(T::staticMetaObject.className(), name, QStringLiteral("the top-level windows"));
    }

    // Selects the tab holding that sheet ("TabSheet8", or a tab of the start page as "TabSheet14"), and the
    // tabs holding that one, as a user does: a page or tab built when first shown has its controls from then
    // on.
    void showPage(const QString& sheet) const;
    // A tab of the start page built when first shown ("TabSheet26") builds its controls now, unshown.
    void build(const QString& sheet) const;
    // Shows every page of the tab control and of the tab controls on its pages, each once, and calls back
    // while each page that holds no further tabs is shown.
    static void visitPages(QTabWidget* tabs, const std::function<void()>& onShown);

    // Waits, the event loop running, until no refresh runs and no replay plays anywhere in the program: what
    // a click, a switch or a tick started has ended.
    static void settle();

    // The tab's controls, built if they were not yet; a station's overlays are made too.
    MonitorTab station(int channel) const; // 1 to 3
    MonitorTab quickReports() const;

    QStringList log() const;         // the lines of Memo_MonitorLog
    QString status(int panel) const; // the text of a status bar panel
    void tickClock() const;          // Timer_SysTem fires: the clock panel shows Clock::now()
    void fire(const QString& timer) const;
    static void fire(QTimer* timer); // its timeout, now, as when its interval runs out
    static QList<PopupNote*> popupNotes();

private:
    QWidget* windowWidget() const;
    MonitorTab monitorTab(int tab) const;
    void recordLog();

    std::unique_ptr<MainWindow> form;
};

} // namespace velmora::test
