#include "reference/SpaceWeatherChart.h"

#include "base/Files.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "reference/ChartCache.h"

namespace velmora {

namespace {
const ChartConstants charts[3] = {
    {"/Dst.jsp", "/pics/last_7_days.png", FileNames::DiCiChart, "/json/geospace/geospace_dst_7_day.json"},
    {"/ssn.jsp", "/pics/ssn.png", FileNames::HeiZiChart, "/json/solar-cycle/swpc_observed_ssn.json"},
    {"/F107-month.jsp", "/pics/f107.png", FileNames::FuSheChart, "/json/f107_cm_flux.json"},
};
const RefreshSteps chartSteps{"", "请稍候正在加载数据...", "数据服务器繁忙请稍后再进行查询...", false, false,
                              BusyReport::Status};
} // namespace

const ChartConstants& chartConstants(int index) {
    return charts[index];
}

SpaceWeatherChart::SpaceWeatherChart(int index, QObject* parent)
    : Channel(chartSteps, parent), constants(charts[index]) {
    setObjectName(QStringLiteral("SpaceWeatherChart%1").arg(index + 1));
}

void SpaceWeatherChart::startRefresh(RunHandle run) {
    if (contentSource(SourcedTab::SpaceWeather) == ContentSource::Feed) {
        openRefresh(run, feedUrl(Feed::SpaceWeather, QString::fromLatin1(constants.feedPath)),
                    [this] { chartArrived(drawChart ? drawChart() : std::nullopt); });
        return;
    }
    const QString site = serviceUrl(Service::SpaceWeather);
    openRefresh(run, site + QString::fromLatin1(constants.probePath), [this, run, site] {
        fetchBody(site + QString::fromLatin1(constants.imagePath), this,
                  step(run, [this](const std::optional<QByteArray>& body) { chartArrived(body); }));
    });
}

// Downloaded or drawn, the chart goes into its cache file under the same name and is shown from there.
void SpaceWeatherChart::chartArrived(const std::optional<QByteArray>& chart) {
    if (chart) {
        const QString cache = inTempDir(constants.cacheFile);
        createFolderFor(cache);
        saveDownload(*chart, cache);
        Q_EMIT chartReady(cachedChart(constants.cacheFile)); // a chart that does not decode throws
    }
    setStatus(QStringLiteral("..."));
}

} // namespace velmora
