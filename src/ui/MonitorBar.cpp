#include "ui/MonitorBar.h"

#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

namespace {

// "刷新周期 … 分钟" with the period list set into the gap between the two words, so that the bar reads as a
// sentence. The list is as wide as its widest entry with the style's arrow, so its number shows; the gap is
// as many spaces as that width needs.
QLabel* periodLabelWithList(const char* objectName, QComboBox* period) {
    period->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int listWidth = period->sizeHint().width();
    QLabel* label = widgets::label(objectName, QString());
    const QFontMetrics metrics(label->font());
    const QString before = QStringLiteral("刷新周期");
    QString gap(9, u' '); // never narrower than the caption was
    while (metrics.horizontalAdvance(gap) < listWidth + 6)
        gap += u' ';
    label->setText(before + gap + QStringLiteral("分钟"));
    label->setAccessibleName(label->text().simplified());
    period->setParent(label);
    period->setAccessibleName(QStringLiteral("刷新周期(分钟)"));
    const int left = metrics.horizontalAdvance(before) + 3;
    const int height = std::max(20, std::min(period->sizeHint().height(), 24));
    period->setGeometry(left, 0, listWidth, height);
    label->setMinimumHeight(height);
    return label;
}

} // namespace

MonitorBar buildMonitorBar(QWidget* sheet, const MonitorBarNames& names, QPushButton* secondButton) {
    MonitorBar bar;
    bar.topBar = group(names.topBar);
    bar.topBar->setFixedHeight(39);
    bar.refresh = button(names.refresh, QStringLiteral("刷新"));
    bar.period = dropDown(names.period, QString::fromLatin1(names.periods).split(u' '),
                          QString::fromLatin1(names.defaultPeriod));
    bar.periodLabel = periodLabelWithList(names.periodLabel, bar.period);
    bar.monitor = checkBox(names.monitor, QStringLiteral("开启监控(网络繁忙时自动停止监控)"), false);
    setTextColour(bar.monitor, Qt::red);
    bar.playSound = checkBox(names.playSound, QStringLiteral("发现数据变化立刻发出声音报警"), true);

    auto* barLayout = new QHBoxLayout(bar.topBar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    barLayout->addWidget(bar.refresh);
    if (secondButton)
        barLayout->addWidget(secondButton);
    barLayout->addSpacing(8);
    barLayout->addWidget(bar.periodLabel);
    barLayout->addSpacing(8);
    barLayout->addWidget(bar.monitor);
    barLayout->addWidget(bar.playSound);
    barLayout->addStretch(1);

    bar.content = group(names.content);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(bar.topBar);
    layout->addWidget(bar.content, 1);
    return bar;
}

} // namespace velmora
