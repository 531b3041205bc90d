#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextBrowser;

namespace velmora {

class AlarmRulesForm;
class FeedsController;
class LiveQuakeController;
class LiveQuakeMap;
class LiveQuakeModel;

// "实时地震": every source's quakes in one list, a map, the selected quake's reports, the sources' health
// and the alarm rules. It builds and owns its controls and its controller.
class LiveQuakeTab : public QWidget {
    Q_OBJECT
public:
    explicit LiveQuakeTab(FeedsController* feeds, QWidget* parent = nullptr);
    LiveQuakeController* controller() const { return live; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    QWidget* buildFilterBar();
    QWidget* buildHealthStrip();
    void applyFilter();
    void showQuakes();
    void selectQuake(qint64 id);
    void showDetails();
    void showHealth();

    LiveQuakeController* live = nullptr;
    LiveQuakeModel* model = nullptr;
    QTableView* list = nullptr;        // LiveQuakeList
    LiveQuakeMap* map = nullptr;       // LiveQuakeMap
    QTextBrowser* details = nullptr;   // LiveDetails
    AlarmRulesForm* rules = nullptr;   // LiveAlarmRules
    QDoubleSpinBox* minMagnitude = nullptr;
    QComboBox* region = nullptr;
    QLineEdit* search = nullptr;
    QPushButton* zoom = nullptr;
    QCheckBox* speak = nullptr;
    QLabel* matches = nullptr;
    QList<QLabel*> sourceLabels;
    qint64 selectedId = 0;
};

} // namespace velmora
