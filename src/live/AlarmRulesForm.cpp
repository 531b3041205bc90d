#include "live/AlarmRulesForm.h"

#include <QCompleter>
#include <cmath>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

QList<HomeCity> loadHomeCities(const QString& path) {
    QFile file(path);
    QList<HomeCity> cities;
    if (!file.open(QIODevice::ReadOnly))
        return cities;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cities")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        cities << HomeCity{o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("province")).toString(),
                           o.value(QStringLiteral("lat")).toDouble(), o.value(QStringLiteral("lon")).toDouble()};
    }
    return cities;
}

QString homeCityLabel(const HomeCity& city) {
    if (city.province.isEmpty() || city.province == city.name)
        return city.name;
    return city.name + QStringLiteral("（") + city.province + QStringLiteral("）");
}

namespace {
QDoubleSpinBox* spin(const QString& name, double low, double high, double step, int decimals) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    return box;
}
} // namespace

AlarmRulesForm::AlarmRulesForm(const QList<HomeCity>& cities, QWidget* parent)
    : QGroupBox(QStringLiteral("提醒规则"), parent), cities(cities) {
    setObjectName(QStringLiteral("LiveAlarmRules"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    const struct {
        const char* area;
        const char* within; // null: anywhere
    } rows[] = {{"任意地点", nullptr}, {"中国及周边", "公里内"}, {"我的位置", "公里内"}};
    const char* names[] = {"Anywhere", "China", "Home"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].area)), i, 0);
        if (rows[i].within) {
            distances[i] = spin(QStringLiteral("LiveRule%1Km").arg(QLatin1StringView(names[i])), 0, 3000, 50, 0);
            distances[i]->setAccessibleName(QString::fromUtf8(rows[i].area) + QStringLiteral("范围（公里）"));
            grid->addWidget(distances[i], i, 1);
            grid->addWidget(new QLabel(QString::fromUtf8(rows[i].within)), i, 2);
        }
        grid->addWidget(new QLabel(QStringLiteral("M ≥")), i, 3);
        magnitudes[i] = spin(QStringLiteral("LiveRule%1Magnitude").arg(QLatin1StringView(names[i])), 0, 9.9, 0.1, 1);
        magnitudes[i]->setAccessibleName(QString::fromUtf8(rows[i].area) + QStringLiteral("最低震级"));
        grid->addWidget(magnitudes[i], i, 4);
        connect(magnitudes[i], &QDoubleSpinBox::valueChanged, this, [this] {
            if (!showing)
                Q_EMIT rulesChosen(rulesShown());
        });
        if (distances[i])
            connect(distances[i], &QDoubleSpinBox::valueChanged, this, [this] {
                if (!showing)
                    Q_EMIT rulesChosen(rulesShown());
            });
    }

    city = new QComboBox;
    city->setObjectName(QStringLiteral("LiveHomeCity"));
    city->setEditable(true);
    city->setAccessibleName(QStringLiteral("我的城市"));
    city->setInsertPolicy(QComboBox::NoInsert);
    city->addItem(QString());
    for (const HomeCity& c : cities)
        city->addItem(homeCityLabel(c));
    city->lineEdit()->setPlaceholderText(QStringLiteral("城市"));
    // Typing filters the list: any part of the name or the province.
    city->completer()->setFilterMode(Qt::MatchContains);
    city->completer()->setCompletionMode(QCompleter::PopupCompletion);
    latitude = new QLineEdit;
    latitude->setObjectName(QStringLiteral("LiveHomeLatitude"));
    latitude->setPlaceholderText(QStringLiteral("纬度"));
    latitude->setAccessibleName(QStringLiteral("纬度"));
    longitude = new QLineEdit;
    longitude->setObjectName(QStringLiteral("LiveHomeLongitude"));
    longitude->setPlaceholderText(QStringLiteral("经度"));
    longitude->setAccessibleName(QStringLiteral("经度"));
    for (QLineEdit* e : {latitude, longitude})
        e->setMaximumWidth(70);
    auto* set = new QPushButton(QStringLiteral("设定"));
    set->setObjectName(QStringLiteral("LiveHomeSet"));
    set->setAccessibleName(QStringLiteral("设定我的位置"));
    homeShown = new QLabel;
    homeShown->setObjectName(QStringLiteral("LiveHomeShown"));
    homeShown->setAccessibleName(QStringLiteral("当前位置"));
    auto* homeRow = new QHBoxLayout;
    homeRow->addWidget(new QLabel(QStringLiteral("我的位置:")));
    homeRow->addWidget(city, 1);
    homeRow->addWidget(latitude);
    homeRow->addWidget(longitude);
    homeRow->addWidget(set);
    grid->addLayout(homeRow, 3, 0, 1, 5);
    grid->addWidget(homeShown, 4, 0, 1, 5);

    connect(city, &QComboBox::activated, this, [this](int index) {
        if (index > 0 && index <= this->cities.size()) {
            const HomeCity& c = this->cities[index - 1];
            latitude->setText(QString::number(c.latitude, 'f', 2));
            longitude->setText(QString::number(c.longitude, 'f', 2));
        }
    });
    connect(set, &QPushButton::clicked, this, &AlarmRulesForm::chooseHome);
}

AlarmRules AlarmRulesForm::rulesShown() const {
    AlarmRules rules = defaultAlarmRules();
    for (int i = 0; i < 3; ++i) {
        rules[i].minMagnitude = magnitudes[i]->value();
        if (distances[i])
            rules[i].withinKm = distances[i]->value();
    }
    return rules;
}

void AlarmRulesForm::chooseHome() {
    bool latOk = false, lonOk = false;
    const double lat = latitude->text().trimmed().toDouble(&latOk);
    const double lon = longitude->text().trimmed().toDouble(&lonOk);
    if (latitude->text().trimmed().isEmpty() && longitude->text().trimmed().isEmpty()) {
        Q_EMIT homeChosen(std::nullopt); // both cleared: no home
        return;
    }
    if (!latOk || !lonOk || lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        homeShown->setText(QStringLiteral("纬度 -90 至 90，经度 -180 至 180"));
        return;
    }
    QString name;
    for (const HomeCity& c : cities)
        if ((homeCityLabel(c) == city->currentText() || c.name == city->currentText())
            && std::abs(c.latitude - lat) < 0.01 && std::abs(c.longitude - lon) < 0.01)
            name = c.name;
    Q_EMIT homeChosen(Home{name, lat, lon});
}

void AlarmRulesForm::showRules(const AlarmRules& rules, const std::optional<Home>& home) {
    showing = true;
    for (int i = 0; i < 3 && i < rules.size(); ++i) {
        magnitudes[i]->setValue(rules[i].minMagnitude);
        if (distances[i])
            distances[i]->setValue(rules[i].withinKm);
    }
    if (home) {
        city->setCurrentText(home->name);
        latitude->setText(QString::number(home->latitude, 'f', 2));
        longitude->setText(QString::number(home->longitude, 'f', 2));
        homeShown->setText(QStringLiteral("当前：%1 (%2, %3)")
                               .arg(home->name.isEmpty() ? QStringLiteral("自定义") : home->name)
                               .arg(home->latitude, 0, 'f', 2)
                               .arg(home->longitude, 0, 'f', 2));
    } else {
        homeShown->setText(QStringLiteral("未设定位置"));
    }
    showing = false;
}

} // namespace velmora
