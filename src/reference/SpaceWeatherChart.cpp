#include "reference/SpaceWeatherChart.h"

#include "base/Files.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "reference/ChartCache.h"

namespace velmora {

namespace {
const ChartConstants charts[3] = {
    {"/Dst.jsp", "/pics/last_7_days.png", FileNames::DiCiChart},
    {"/ssn.jsp", "/pics/ssn.png", FileNames::HeiZiChart},
    {"/F107-month.jsp", "/pics/f107.png", FileNames::FuSheChart},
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
    const QString site = serviceUrl(Service::SpaceWeather);
    openRefresh(run, site + QString::fromLatin1(constants.probePath), [this, run, site] {
        fetchBody(site + QString::fromLatin1(constants.imagePath), this,
                  step(run, [this](const std::optional<QByteArray>& body) {
                      if (body) {
                          const QString cache = inTempDir(constants.cacheFile);
                          createFolderFor(cache);
                          saveDownload(*body, cache);
                          Q_EMIT chartReady(cachedChart(constants.cacheFile)); // a chart that does not decode throws
                      }
                      setStatus(QStringLiteral("..."));
                  }));
    });
}

} // namespace velmora
