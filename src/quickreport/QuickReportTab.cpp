#include "quickreport/QuickReportTab.h"

#include "alerts/ChannelBinding.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"
#include "ui/Handlers.h"
#include "ui/LazyWebView.h"
#include "ui/Links.h"
#include "ui/MonitorBar.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

namespace {

// Keeps a widget at the top right of its parent, out of the parent's layout.
class TopRightCorner : public QObject {
public:
    TopRightCorner(QWidget* widget, QWidget* parent) : QObject(widget), widget(widget) {
        widget->setParent(parent);
        widget->adjustSize();
        parent->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place() { widget->move(widget->parentWidget()->width() - widget->width() - 8, 0); }
    QWidget* widget;
};

const MonitorBarNames barNames{"GroupBox6",      "Button_Info_Refresh",   "Label4",
                               "ComboBox_Info_RefreshTime", "5 6 7 8 9 10", "5",
                               "CheckBox_Info_Monitor",     "CheckBox_Info_PlaySound", "GroupBox1"};
}

QuickReportTab::QuickReportTab(RightClickFilter* rightClicks, QWidget* parent)
    : BuiltWhenShown(parent), rightClicks(rightClicks) {
    setObjectName(QStringLiteral("TabSheet26"));
    reports = new QuickReportChannel(this);
    // The view is wanted at once: a refresh goes on until the view has loaded its page.
    connect(reports, &QuickReportChannel::pageReady, this, [this](const QUrl& page) {
        ensureBuilt();
        browser->navigate(page);
    });
}

void QuickReportTab::buildContent() {
    QPushButton* chinaSite = button("Button4", QStringLiteral("中国地震网"));
    const MonitorBar bar = buildMonitorBar(this, barNames, chinaSite);
    bar.content->setTitle(QStringLiteral("显示震级 国内3级以上 国外6级以上"));

    // The page is written in GBK without a charset declaration.
    browser = new LazyWebView(QStringLiteral("WebBrowser_Info"), {true, true, true, "GBK"}, rightClicks);
    browser->setAccessibleName(QStringLiteral("地震速报列表"));
    browser->setFixedHeight(440);
    auto* content = new QVBoxLayout(bar.content);
    content->setContentsMargins(2, 4, 2, 2);
    content->addWidget(browser);
    content->addStretch(1);
    // In the group's title line, at its right end: under the view there is no room for it at the window's
    // design size, where it lay over the view's scroll bar.
    new TopRightCorner(link("Label16", QStringLiteral("更多的地震记录查询"), "green"), bar.content);

    tempHtml = hiddenMemo("Memo_TempHtml", bar.content);
    mapSize = hiddenEdit("Edit_Info_MapSize", bar.topBar);
    flag = hiddenCheckBox("CheckBox_Info", bar.topBar);

    bindMonitorBar(bar, *reports);
    wireLinks(this); // Button4 and Label16
    // What the channel did before the tab was built shows now, and what it does from now on.
    const auto showState = [this](const QuickReportState& state) {
        mapSize->setText(state.signature);
        flag->setChecked(state.armed);
    };
    showState(reports->currentState());
    tempHtml->setPlainText(reports->latestPage());
    connect(reports, &QuickReportChannel::pageReduced, tempHtml, &QPlainTextEdit::setPlainText);
    connect(reports, &QuickReportChannel::stateChanged, this, showState);
    connect(browser, &LazyWebView::loadFinished, reports, &QuickReportChannel::viewLoaded);
    connect(browser, &LazyWebView::loadTimedOut, reports, &QuickReportChannel::viewTimedOut);
}

ChinaMapTab::ChinaMapTab(RightClickFilter* rightClicks, QWidget* parent)
    : BuiltWhenShown(parent), rightClicks(rightClicks) {
    setObjectName(QStringLiteral("TabSheet3"));
    page = new ChinaMapPage(this);
    connect(page, &ChinaMapPage::pageReady, this, [this](const QUrl& url) {
        ensureBuilt();
        browser->navigate(url);
    });
}

void ChinaMapTab::buildContent() {
    QGroupBox* topBar = group("GroupBox20");
    topBar->setFixedHeight(39);
    QPushButton* refresh = button("Button_CEM_Refresh", QStringLiteral("刷新"));
    auto* barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    barLayout->addWidget(refresh);
    barLayout->addStretch(1);

    QGroupBox* content = group("GroupBox19");
    browser = new LazyWebView(QStringLiteral("WebBrowser2"), {true, true, true, nullptr}, rightClicks);
    browser->setAccessibleName(QStringLiteral("中国地震动态地图"));
    fill(content, browser);
    pageTemplate = hiddenMemo("Memo_WebPageMb", content);
    QPushButton* loadTemplate = hiddenButton("Button_LoadMb", QStringLiteral("Button_LoadMb"), content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(topBar);
    layout->addWidget(content, 1);

    ChinaMapPage* channel = page;
    refresh->setEnabled(!channel->isBusy());
    connect(refresh, &QPushButton::clicked, channel, [channel] { channel->refresh(); });
    connect(channel, &Channel::busyChanged, refresh, [refresh](bool busy) { refresh->setEnabled(!busy); });
    onSignal(loadTemplate, &QPushButton::clicked, channel, [channel] { channel->loadTemplate(); }, channel->errors());
    // The template is read now, the first time it is needed: the memo shows it.
    runHandler([this, channel] { pageTemplate->setPlainText(channel->templateText()); }, channel->errors());
    connect(channel, &ChinaMapPage::templateLoaded, pageTemplate, &QPlainTextEdit::setPlainText);
    connect(browser, &LazyWebView::loadFinished, channel, &ChinaMapPage::viewLoaded);
    connect(browser, &LazyWebView::loadTimedOut, channel, &ChinaMapPage::viewTimedOut);
}

} // namespace velmora
