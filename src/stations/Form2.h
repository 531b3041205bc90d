#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmora {

class PictureView;

// The enlarged world map of station 1, in a window of its own. It loads only when its "刷新" is clicked;
// closing hides it and keeps the picture and the status text for the next showing.
class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2();

    void Button_ShuaXinClick();
    void showInFront(); // shown without blocking the main window, brought to the front

    QString statusText() const;
    bool isLoading() const { return loading; }

    PictureView* Image1 = nullptr;
    QPushButton* Button_ShuaXin = nullptr;

private:
    QLabel* statusPanel = nullptr;
    bool loading = false;
};

} // namespace velmora
