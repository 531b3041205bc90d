#include "support/GuiFixture.h"

#include "alerts/PopupNote.h"
#include "alerts/SoundOutput.h"
#include "alerts/Channel.h"
#include "app/MainWindow.h"
#include "replay/ReplayPlayer.h"
#include "stations/StationTab.h"
#include "ui/BuiltWhenShown.h"
#include "ui/PictureView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

namespace velmora::test {

namespace {

// The names that differ between the monitor tabs; the others follow the tab's id.
struct MonitorTabNames {
    const char* id;
    const char* sheet;
    const char* topBar;
    const char* periodLabel;
    const char* content;
};
const MonitorTabNames monitorTabs[4] = {
    {"1", "TabSheet12", "GroupBox5", "Label1", "GroupBox17"},
    {"2", "TabSheet25", "GroupBox2", "Label19", "GroupBox15"},
    {"3", "TabSheet16", "GroupBox28", "Label2", "GroupBox27"},
    {"Info", "TabSheet26", "GroupBox6", "Label4", "GroupBox1"},
};

// The last line of the memo that is not empty, as the log's split view gives it.
QString lastLine(const QPlainTextEdit* memo) {
    for (QTextBlock block = memo->document()->lastBlock(); block.isValid(); block = block.previous())
        if (!block.text().isEmpty())
            return block.text();
    return {};
}

} // namespace

void missingObject(const char* type, const QString& name, const QString& where) {
    qFatal("no %s named \"%s\" in %s", type, qPrintable(name), qPrintable(where));
}

GuiFixture::GuiFixture(std::initializer_list<Service> served) {
    setSoundOutputForTests(&sounds);
    setSpeechOutputForTests(&speech);
    setBalloonRecorderForTests([this](const BalloonMessage& message) { balloons.append(message); });
    for (const Service service : served)
        serve(service);
}

GuiFixture::~GuiFixture() {
    closeWindow();
    server.reset();
    // The environment, the last member to go, puts every seam back.
}

void GuiFixture::serve(Service service) {
    if (!server)
        server = std::make_unique<standin::LocalHttpServer>();
    HostSettings::set(service, server->hostPort());
}

MainWindow& GuiFixture::start() {
    closeWindow();
    form = std::make_unique<MainWindow>(&rightClicks);
    form->show();
    recordLog();
    return *form;
}

MainWindow& GuiFixture::window() const {
    if (!form)
        qFatal("the test uses the window before GuiFixture::start()");
    return *form;
}

QWidget* GuiFixture::windowWidget() const {
    return &window();
}

void GuiFixture::closeWindow() {
    closePopupNotes();
    form.reset();
}

void GuiFixture::recordLog() {
    auto* memo = find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"));
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                     [this, memo] { events.append(QStringLiteral("log ") + lastLine(memo)); });
}

MonitorTab GuiFixture::monitorTab(int tab) const {
    const MonitorTabNames& names = monitorTabs[tab];
    const QString id = QString::fromLatin1(names.id);
    const auto named = [&id](const char* pattern) { return QString::fromLatin1(pattern).arg(id); };
    build(QString::fromLatin1(names.sheet));
    MonitorTab c;
    c.topBar = find<QGroupBox>(QString::fromLatin1(names.topBar));
    c.refresh = find<QPushButton>(named("Button_%1_Refresh"));
    c.periodLabel = find<QLabel>(QString::fromLatin1(names.periodLabel));
    c.period = find<QComboBox>(named("ComboBox_%1_RefreshTime"));
    c.monitor = find<QCheckBox>(named("CheckBox_%1_Monitor"));
    c.playSound = find<QCheckBox>(named("CheckBox_%1_PlaySound"));
    c.content = find<QGroupBox>(QString::fromLatin1(names.content));
    c.timer = find<QTimer>(named("Timer_%1_Refresh"));
    return c;
}

MonitorTab GuiFixture::station(int channel) const {
    MonitorTab c = monitorTab(channel - 1);
    const auto named = [channel](const char* pattern) { return QString::fromLatin1(pattern).arg(channel); };
    c.map = find<PictureView>(named("Image_%1_Map"));
    c.mapSize1 = find<QLineEdit>(named("Edit_%1_MapSize1"));
    c.mapSize2 = find<QLineEdit>(named("Edit_%1_MapSize2"));
    c.flag = find<QCheckBox>(named("CheckBox_%1"));
    c.imagesCount = find<QListWidget>(named("ListBox_%1_ImagesCount"));
    c.check = find<QPushButton>(named("Button_%1_Check"));
    c.showChanges = find<QCheckBox>(named("CheckBox_%1_ShowChanges"));
    c.overlays = find<StationTab>(QString::fromLatin1(monitorTabs[channel - 1].sheet))->mapOverlays();
    return c;
}

void GuiFixture::settle() {
    const auto idle = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (const Channel* channel : window->findChildren<Channel*>())
                if (channel->isBusy())
                    return false;
            for (const ReplayPlayer* player : window->findChildren<ReplayPlayer*>())
                if (player->isPlaying())
                    return false;
        }
        return true;
    };
    if (!QTest::qWaitFor(idle, 120'000))
        qFatal("a refresh or a replay never ended");
}

MonitorTab GuiFixture::quickReports() const {
    return monitorTab(3);
}

void GuiFixture::showPage(const QString& sheet) const {
    // The outer tabs first: a sheet is shown only once the sheets holding it are.
    QList<QPair<QTabWidget*, QWidget*>> holders;
    for (QWidget* page = find(sheet); page && page != windowWidget(); page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
            holders.prepend({tabs, page});
    }
    for (const auto& [tabs, page] : holders)
        tabs->setCurrentWidget(page);
}

void GuiFixture::build(const QString& sheet) const {
    find<BuiltWhenShown>(sheet)->ensureBuilt();
}

void GuiFixture::visitPages(QTabWidget* tabs, const std::function<void()>& onShown) {
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // The first found is the outermost: the search goes down each branch in turn.
        const auto nested = tabs->widget(i)->findChildren<QTabWidget*>();
        if (!nested.isEmpty())
            visitPages(nested.first(), onShown);
        else
            onShown();
    }
}

QStringList GuiFixture::log() const {
    return find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"))->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

QString GuiFixture::status(int panel) const {
    return find<QLabel>(QStringLiteral("StatusBar1_Panel%1").arg(panel))->text();
}

void GuiFixture::tickClock() const {
    fire(QStringLiteral("Timer_SysTem"));
}

void GuiFixture::fire(const QString& timer) const {
    fire(find<QTimer>(timer));
}

void GuiFixture::fire(QTimer* timer) {
    if (!QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection))
        qFatal("the timer %s could not be fired", qPrintable(timer->objectName()));
}

QList<PopupNote*> GuiFixture::popupNotes() {
    QList<PopupNote*> notes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* note = qobject_cast<PopupNote*>(widget))
            notes.append(note);
    return notes;
}

} // namespace velmora::test
