#pragma once

#include "alerts/Channel.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace velmora {

class PictureView;

// The enlarged map's refresh: station 1's big picture, after the connection check and the probe, both
// answered in a box over its window.
class BigMapChannel : public Channel {
    Q_OBJECT
public:
    explicit BigMapChannel(QObject* parent = nullptr);

Q_SIGNALS:
    void mapReady(const QImage& map);

protected:
    void startRefresh(RunHandle run) override;
};

// The enlarged world map of station 1, in a window of its own (object name Form2). It loads only when its
// "刷新" is clicked; closing hides it and keeps the picture and the status text for the next showing.
class BigMapWindow : public QWidget {
    Q_OBJECT
public:
    BigMapWindow();

    void showInFront(); // shown without blocking the main window, brought to the front

private:
    PictureView* Image1 = nullptr;
    QPushButton* Button_ShuaXin = nullptr;
    QLabel* statusPanel = nullptr;
    BigMapChannel* channel = nullptr;
};

} // namespace velmora
