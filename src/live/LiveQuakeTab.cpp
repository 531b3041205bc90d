#include "live/LiveQuakeTab.h"

#include "alerts/SpeechOutput.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "feeds/FeedsController.h"
#include "live/AlarmRulesForm.h"
#include "live/LiveQuakeController.h"
#include "live/LiveQuakeMap.h"
#include "live/LiveQuakeModel.h"
#include "ui/Links.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString localText(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—");
}

// waiting, ok, late, stale, down
const char* const stateColours[] = {"#808080", "#1a7f37", "#b26b00", "#c0392b", "#8e1b1b"};

} // namespace

LiveQuakeTab::LiveQuakeTab(FeedsController* feeds, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheetLive"));
    live = new LiveQuakeController(feeds, this);
}

// The controls are built when the tab is first shown: the controller alarms from start-up on, while a table's
// header measures its captions in bold, another font file that start-up need not open.
void LiveQuakeTab::buildControls() {
    model = new LiveQuakeModel(live, this);

    list = new QTableView;
    list->setObjectName(QStringLiteral("LiveQuakeList"));
    list->setAccessibleName(QStringLiteral("地震列表"));
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(true);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setHighlightSections(false); // a bold header would be another font file
    list->horizontalHeader()->setSortIndicator(LiveQuakeModel::Time, Qt::DescendingOrder);
    list->setSortingEnabled(true);
    list->setWordWrap(false);
    // Widths from the texts they hold, so that the first page lays out without measuring every row.
    const QFontMetrics metrics(list->font());
    const struct {
        int column;
        const char* sample;
    } widths[] = {{LiveQuakeModel::Time, "2026-12-17 12:52:00"}, {LiveQuakeModel::Magnitude, "6.1 mww"},
                  {LiveQuakeModel::Place, "四川甘孜州泸定县附近"}, {LiveQuakeModel::Depth, "深度(km)"},
                  {LiveQuakeModel::Sources, "USGS, EMSC, CENC"}};
    for (const auto& w : widths)
        list->setColumnWidth(w.column, metrics.horizontalAdvance(QString::fromUtf8(w.sample)) + 16);

    map = new LiveQuakeMap([live = live]() -> const PlaceNames& { return live->places(); },
                           inDataDir(u"data/china_sea.json"));
    details = new QTextBrowser;
    details->setObjectName(QStringLiteral("LiveDetails"));
    details->setAccessibleName(QStringLiteral("各机构报告"));
    details->setOpenLinks(false);
    rules = new AlarmRulesForm(loadHomeCities(inDataDir(u"data/cities.json")));

    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(list);
    top->addWidget(map);
    top->setStretchFactor(0, 1);
    top->setStretchFactor(1, 1);
    top->setSizes({540, 460}); // scaled to the width it gets
    auto* bottom = new QSplitter(Qt::Horizontal);
    bottom->addWidget(details);
    bottom->addWidget(rules);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    auto* both = new QSplitter(Qt::Vertical);
    both->addWidget(top);
    both->addWidget(bottom);
    both->setStretchFactor(0, 1);
    both->setStretchFactor(1, 0);
    both->setSizes({700, 180});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(buildFilterBar());
    layout->addWidget(both, 1);
    layout->addWidget(buildHealthStrip());

    connect(model, &QAbstractItemModel::modelReset, this, &LiveQuakeTab::showQuakes);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            selectQuake(model->idAt(current.row()));
    });
    connect(map, &LiveQuakeMap::quakeClicked, this, &LiveQuakeTab::selectQuake);
    connect(details, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openLink(url.toString()); });
    connect(live, &LiveQuakeController::settingsChanged, this, [this] { rules->showRules(live->rules(), live->home()); });
    connect(live, &LiveQuakeController::healthChanged, this, &LiveQuakeTab::showHealth);
    connect(rules, &AlarmRulesForm::rulesChosen, live, &LiveQuakeController::setRules);
    connect(rules, &AlarmRulesForm::homeChosen, live, &LiveQuakeController::setHome);
    rules->showRules(live->rules(), live->home());
    showQuakes();
    showHealth();
}

QWidget* LiveQuakeTab::buildFilterBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("LiveFilters"));
    minMagnitude = new QDoubleSpinBox;
    minMagnitude->setObjectName(QStringLiteral("LiveMinMagnitude"));
    minMagnitude->setRange(0, 9);
    minMagnitude->setSingleStep(0.5);
    minMagnitude->setDecimals(1);
    minMagnitude->setPrefix(QStringLiteral("M ≥ "));
    region = new QComboBox;
    region->setObjectName(QStringLiteral("LiveRegion"));
    minMagnitude->setAccessibleName(QStringLiteral("最低震级"));
    region->setAccessibleName(QStringLiteral("范围"));
    region->addItems({QStringLiteral("全球"), QStringLiteral("中国及周边"), QStringLiteral("我附近")});
    search = new QLineEdit;
    search->setObjectName(QStringLiteral("LiveSearch"));
    search->setPlaceholderText(QStringLiteral("搜索地点"));
    search->setClearButtonEnabled(true);
    search->setAccessibleName(QStringLiteral("搜索地点"));
    matches = new QLabel;
    matches->setObjectName(QStringLiteral("LiveMatches"));
    matches->setAccessibleName(QStringLiteral("符合条件的地震数"));
    zoom = new QPushButton(QStringLiteral("地图：中国及周边"));
    zoom->setObjectName(QStringLiteral("LiveMapZoom"));
    zoom->setCheckable(true);
    zoom->setAccessibleName(QStringLiteral("地图范围"));
    speak = new QCheckBox(QStringLiteral("朗读"));
    speak->setObjectName(QStringLiteral("LiveSpeak"));
    speak->setChecked(false);
    speak->setAccessibleName(QStringLiteral("朗读"));
    if (const QString why = speechOutput().unavailableReason(); !why.isEmpty()) {
        speak->setEnabled(false);
        speak->setToolTip(why);
    } else {
        speak->setToolTip(QStringLiteral("提醒时用普通话朗读地震信息"));
    }

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("震级")));
    layout->addWidget(minMagnitude);
    layout->addWidget(new QLabel(QStringLiteral("范围")));
    layout->addWidget(region);
    layout->addWidget(search, 1);
    layout->addWidget(matches);
    layout->addWidget(zoom);
    layout->addWidget(speak);

    connect(minMagnitude, &QDoubleSpinBox::valueChanged, this, &LiveQuakeTab::applyFilter);
    connect(region, &QComboBox::currentIndexChanged, this, &LiveQuakeTab::applyFilter);
    connect(search, &QLineEdit::textChanged, this, &LiveQuakeTab::applyFilter);
    connect(zoom, &QPushButton::toggled, this, [this](bool china) {
        map->setView(china ? LiveQuakeMap::View::China : LiveQuakeMap::View::World);
        zoom->setText(china ? QStringLiteral("地图：全球") : QStringLiteral("地图：中国及周边"));
    });
    connect(speak, &QCheckBox::toggled, live, &LiveQuakeController::setSpeaking);
    return bar;
}

QWidget* LiveQuakeTab::buildHealthStrip() {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("LiveHealth"));
    // Two sources a line: four in one line do not fit the window's start width.
    auto* layout = new QGridLayout(strip);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setVerticalSpacing(0);
    const QList<Feed> feeds = LiveQuakeController::quakeFeeds();
    for (int i = 0; i < feeds.size(); ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("LiveHealth_") + feedKey(feeds[i]));
        label->setTextFormat(Qt::RichText);
        label->setAccessibleName(QStringLiteral("数据源状态"));
        layout->addWidget(label, i / 2, i % 2);
        sourceLabels << label;
    }
    layout->setColumnStretch(2, 1);
    return strip;
}

void LiveQuakeTab::applyFilter() {
    QuakeFilter filter;
    filter.minMagnitude = minMagnitude->value();
    filter.region = QuakeFilter::Region(region->currentIndex());
    filter.search = search->text().trimmed();
    model->setFilter(filter);
}

// After every refill of the model: the map's quakes, the count, the selection kept.
void LiveQuakeTab::showQuakes() {
    const QDateTime now = Clock::now().toUTC();
    QList<LiveQuakeMap::Quake> shown;
    for (const LiveQuake* q : model->quakesSince(now.addDays(-7)))
        shown << LiveQuakeMap::Quake{q->id, q->latitude, q->longitude, q->magnitude, q->time, q->isQuake()};
    map->setQuakes(shown, now, live->lastLooked());
    matches->setText(QStringLiteral("%1 次").arg(model->matchCount()));
    if (selectedId) {
        const int row = model->rowOf(selectedId);
        if (row >= 0) {
            const QSignalBlocker quiet(list->selectionModel());
            list->selectionModel()->setCurrentIndex(model->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    showDetails();
    showHealth();
}

void LiveQuakeTab::selectQuake(qint64 id) {
    selectedId = id;
    map->setSelected(id);
    const int row = model->rowOf(id);
    if (row >= 0 && list->currentIndex().row() != row) {
        const QModelIndex index = model->index(row, 0);
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(index);
    }
    showDetails();
}

void LiveQuakeTab::showDetails() {
    const std::optional<LiveQuake> quake = selectedId ? live->quake(selectedId) : std::nullopt;
    if (!quake) {
        details->setHtml(QStringLiteral("<p style='color:gray'>在列表或地图上选一次地震，这里显示各机构的报告。</p>"));
        return;
    }
    // No bold: the window uses one face, and its bold is another font file.
    QString html = QStringLiteral("<p style='color:#1f3f6f'>%1</p><table cellspacing='0' cellpadding='3' border='1' "
                                  "style='border-collapse:collapse'><tr style='background:#e4ecf6'><td>机构</td>"
                                  "<td>时间</td><td>震级</td><td>深度(km)</td><td>地点</td><td>最后更新</td><td>链接</td></tr>")
                       .arg((quake->isQuake() ? quakeInWords(*quake, live->home())
                                              : eventKindName(quake->kind) + QStringLiteral("，不是地震：")
                                                    + quakeInWords(*quake, live->home()))
                                .toHtmlEscaped());
    if (quake->tsunami) {
        QStringList centres;
        for (const auto& [name, url] : tsunamiCentres())
            centres << QStringLiteral("<a href='%1'>%2</a>").arg(url.toHtmlEscaped(), name);
        html.insert(html.indexOf(QStringLiteral("<table")),
                    QStringLiteral("<p style='color:#a03000'>%1：%2</p>")
                        .arg(QString::fromUtf8(tsunamiAdvice), centres.join(QStringLiteral("　"))));
    }
    for (const QuakeEvent& r : live->reportsOf(selectedId)) {
        const QString magnitude = r.hasMagnitude() ? QString::number(r.magnitude, 'f', 1) + u' ' + r.magnitudeType
                                                   : QStringLiteral("—");
        // Under the agency: what it says happened (when no quake) and how it determined it.
        const EventKind kind = eventKindOf(r);
        const QString said = (isQuakeKind(kind) ? QString() : eventKindName(kind) + QStringLiteral(" · ")) + statusNameZh(r.status);
        html += QStringLiteral("<tr><td>%1<br><span style='color:gray'>%2</span></td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td>%6</td><td>%7</td><td><a href='%8'>事件页面</a></td></tr>")
                    .arg(sourceName(r.source), said, localText(r.time), magnitude.toHtmlEscaped(),
                         QString::number(r.depthKm, 'f', 0), r.place.toHtmlEscaped(), localText(r.updated),
                         eventPageUrl(r).toHtmlEscaped());
    }
    details->setHtml(html + QStringLiteral("</table>"));
}

void LiveQuakeTab::showHealth() {
    const QDateTime now = Clock::now().toUTC();
    const QList<Feed> feeds = LiveQuakeController::quakeFeeds();
    for (int i = 0; i < feeds.size(); ++i) {
        const SourceHealth h = live->health(feeds[i]);
        const QString name = h.readingFrom.isEmpty() ? sourceName(sourceOfFeed(feeds[i])) : h.readingFrom;
        auto shortTime = [&](const QDateTime& t) {
            return t.isValid() ? t.toLocalTime().toString(t.daysTo(now) > 0 ? QStringLiteral("MM-dd HH:mm")
                                                                               : QStringLiteral("HH:mm"))
                               : QStringLiteral("无"); // a dash here reads as 一 in the Chinese face
        };
        sourceLabels[i]->setText(QStringLiteral("%1 <span style='color:%2'>● %3</span> 成功 %4 · 最新 %5")
                                     .arg(name, QLatin1StringView(stateColours[int(h.state)]),
                                          LiveQuakeController::sourceStateText(h.state), shortTime(h.lastSuccess),
                                          shortTime(h.newestEvent)));
        sourceLabels[i]->setToolTip(h.lastErrorText);
    }
}

// Rings on what came since the user last looked.
void LiveQuakeTab::showEvent(QShowEvent* event) {
    if (!model)
        buildControls();
    showQuakes();
    QWidget::showEvent(event);
}

void LiveQuakeTab::hideEvent(QHideEvent* event) {
    if (model)
        live->markLooked(Clock::now());
    QWidget::hideEvent(event);
}

} // namespace velmora
