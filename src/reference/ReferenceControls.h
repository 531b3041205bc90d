#pragma once

class QLabel;
class QPushButton;

namespace velmora {

// The controls of the reference pages: the charts, the weather view and the news view; object names in
// the comments.
class LazyWebView;
class PictureView;

struct ChartControls {
    PictureView* view = nullptr;    // Image_DiCi / Image_HeiZi / Image_FuShe
    QPushButton* refresh = nullptr; // Button7 / Button8 / Button9
    QLabel* explanation = nullptr;  // Label5 / Label17 / Label18
};

struct WeatherControls {
    LazyWebView* browser = nullptr;       // WebBrowser3
    QPushButton* weatherQuery = nullptr;  // Button6 "中国天气查询"
    QPushButton* cloudPictures = nullptr; // Button10 "中国卫星云图"
};

struct NewsControls {
    LazyWebView* browser = nullptr; // WebBrowser1
    QPushButton* search = nullptr;  // Button3 "查看"
};

} // namespace velmora
