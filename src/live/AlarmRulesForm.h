#pragma once

#include "live/LiveAlarms.h"

#include <QGroupBox>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QLabel;

namespace velmora {

struct HomeCity {
    QString name;
    QString province; // may be empty
    double latitude = 0;
    double longitude = 0;
};
// data/cities.json: Chinese cities with their province and coordinates (made by tools/cities/make_cities.py).
QList<HomeCity> loadHomeCities(const QString& path);
// As the list shows it: "绵阳（四川）", the province telling apart places of one name; "北京" alone.
QString homeCityLabel(const HomeCity& city);

// The alarm rules and the home, as a small form (LiveAlarmRules). It shows what it is given and says what
// the user chose; it keeps nothing itself.
class AlarmRulesForm : public QGroupBox {
    Q_OBJECT
public:
    explicit AlarmRulesForm(const QList<HomeCity>& cities, QWidget* parent = nullptr);

    void showRules(const AlarmRules& rules, const std::optional<Home>& home);

Q_SIGNALS:
    void rulesChosen(const velmora::AlarmRules& rules);
    void homeChosen(const std::optional<velmora::Home>& home);

private:
    void chooseHome();
    AlarmRules rulesShown() const;

    QList<HomeCity> cities;
    QDoubleSpinBox* magnitudes[3] = {};
    QDoubleSpinBox* distances[3] = {}; // the first (anywhere) is null
    QComboBox* city = nullptr;
    QLineEdit* latitude = nullptr;
    QLineEdit* longitude = nullptr;
    QLabel* homeShown = nullptr;
    bool showing = false;
};

} // namespace velmora
