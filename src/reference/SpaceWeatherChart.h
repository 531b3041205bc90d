#pragma once

#include "alerts/Channel.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <optional>

namespace velmora {

// What tells the three space-weather charts apart.
struct ChartConstants {
    const char* probePath;
    const char* imagePath;
    const char16_t* cacheFile; // in tempDir; shown again at the next start
    const char* feedPath;      // today's source of its data, whose request stands for the probe
};

const ChartConstants& chartConstants(int index); // 0 Dst, 1 sunspots, 2 F10.7

// One chart of the space-weather service: fetched on request into its cache file and shown. A second
// press while its refresh runs is ignored, since both would write the same cache file.
class SpaceWeatherChart : public Channel {
    Q_OBJECT
public:
    SpaceWeatherChart(int index, QObject* parent = nullptr);

    // The chart drawn from today's source (a PNG) when the tab is on it; nothing when there are no data to
    // draw from yet (the refresh then ends as a failed download does).
    using ChartDrawer = std::function<std::optional<QByteArray>()>;
    void setChartDrawer(ChartDrawer drawer) { drawChart = std::move(drawer); }

Q_SIGNALS:
    void chartReady(const QImage& chart);

protected:
    void startRefresh(RunHandle run) override;

private:
    void chartArrived(const std::optional<QByteArray>& chart);

    const ChartConstants& constants;
    ChartDrawer drawChart;
};

} // namespace velmora
