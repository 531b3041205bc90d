#pragma once

#include "alerts/Channel.h"

#include <QImage>

namespace velmora {

// What tells the three space-weather charts apart.
struct ChartConstants {
    const char* probePath;
    const char* imagePath;
    const char16_t* cacheFile; // in tempDir; shown again at the next start
};

const ChartConstants& chartConstants(int index); // 0 Dst, 1 sunspots, 2 F10.7

// One chart of the space-weather service: fetched on request into its cache file and shown. A second
// press while its refresh runs is ignored, since both would write the same cache file.
class SpaceWeatherChart : public Channel {
    Q_OBJECT
public:
    SpaceWeatherChart(int index, QObject* parent = nullptr);

Q_SIGNALS:
    void chartReady(const QImage& chart);

protected:
    void startRefresh(RunHandle run) override;

private:
    const ChartConstants& constants;
};

} // namespace velmora
