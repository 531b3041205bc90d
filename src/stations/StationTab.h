#pragma once

#include "ui/BuiltWhenShown.h"

#include <QImage>
#include <QList>
#include <QRect>

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace velmora {

class BigMapWindow;
class Channel;
class PictureView;
class RightClickFilter;
class StationChannel;

// A station's tab: the monitor bar, the map with its legends, and the hidden controls that show the
// channel's state. It owns its channel from the start and builds its controls when first shown, then binds
// them to the channel. Station 1's tab also opens the enlarged map and saves the map's picture from its
// right-click menu.
class StationTab : public BuiltWhenShown {
    Q_OBJECT
public:
    StationTab(int number, QWidget* parent = nullptr); // 1, 2 or 3
    ~StationTab() override;

    QString caption() const;
    StationChannel* channel() const { return stationChannel; }
    // The labels and legends over the map, hidden until the first map; made then, or now when asked for.
    QList<QWidget*> mapOverlays();

protected:
    void buildContent() override;

private:
    void buildControls();
    void showMap(const QImage& map, const QList<QRect>& changes);
    void bindChannel();
    void buildPictureMenu();
    void showBigMap();
    void saveMapPicture();

    const int number;
    StationChannel* stationChannel = nullptr;

    struct Controls {
        PictureView* map = nullptr;         // Image_1_Map / Image_2_Map / Image_3_Map
        QLineEdit* mapSize1 = nullptr;      // Edit_1_MapSize1: shows the size of the latest download (hidden)
        QLineEdit* mapSize2 = nullptr;      // Edit_1_MapSize2: shows the size of the last archived map (hidden)
        QCheckBox* flag = nullptr;          // CheckBox_1: shows the channel armed (hidden)
        QListWidget* imagesCount = nullptr; // ListBox_1_ImagesCount: the day's files (hidden, unused)
        QPushButton* check = nullptr;       // Button_1_Check "验证更新": runs the verification (hidden)
        QCheckBox* showChanges = nullptr;   // CheckBox_1_ShowChanges "标出变化": ring what changed on the map
        QPushButton* bigMap = nullptr;      // Button_Button_1_BigMap "全屏放大" (station 1)
        QMenu* pictureMenu = nullptr;       // PopupMenu_JieTu with N3 "图片另存为" (station 1)
        QList<QWidget*> overlays;           // made with the first map, shown together with it
        bool overlaysMade = false;
    } c;
    BigMapWindow* bigMapWindow = nullptr;   // made when first asked for
    QFileDialog* savePictureDialog = nullptr; // SavePictureDialog1, made when first needed
};

} // namespace velmora
