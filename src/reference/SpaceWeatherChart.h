#pragma once

#include <QObject>

namespace velmora {

class MonitorWindow;
struct ChartControls;

// What tells the three space-weather charts apart.
struct ChartConstants {
    const char* probePath;
    const char* imagePath;
    const char16_t* cacheFile; // in TempDir; shown again at the next start
};

const ChartConstants& chartConstants(int index); // 0 Dst, 1 sunspots, 2 F10.7

// One chart of the space-weather service: fetched on request into its cache file and shown. A second
// press while its refresh runs is ignored, since both would write the same cache file.
class SpaceWeatherChart : public QObject {
    Q_OBJECT
public:
    SpaceWeatherChart(const ChartConstants& constants, ChartControls& controls, MonitorWindow& window,
                      QObject* parent = nullptr);

    void refresh(); // Button7Click, Button8Click, Button9Click
    bool isRefreshing() const { return refreshing; }

private:
    const ChartConstants& constants;
    ChartControls& controls;
    MonitorWindow& window;
    bool refreshing = false;
};

} // namespace velmora
