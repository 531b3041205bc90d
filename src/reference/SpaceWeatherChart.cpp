#include "reference/SpaceWeatherChart.h"

#include "base/Files.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "reference/ChartCache.h"
#include "reference/ReferenceControls.h"
#include "ui/MessageBoxes.h"
#include "ui/MonitorSchedule.h"
#include "ui/MonitorWindow.h"

#include <QCoreApplication>

namespace velmora {

namespace {
const ChartConstants charts[3] = {
    {"/Dst.jsp", "/pics/last_7_days.png", FileNames::DiCiChart},
    {"/ssn.jsp", "/pics/ssn.png", FileNames::HeiZiChart},
    {"/F107-month.jsp", "/pics/f107.png", FileNames::FuSheChart},
};
} // namespace

const ChartConstants& chartConstants(int index) {
    return charts[index];
}

SpaceWeatherChart::SpaceWeatherChart(const ChartConstants& constants, ChartControls& controls, MonitorWindow& window,
                                     QObject* parent)
    : QObject(parent), constants(constants), controls(controls), window(window) {}

void SpaceWeatherChart::refresh() {
    const RefreshRun run(refreshing, nullptr); // the button stays enabled; a second press is ignored
    if (run.skipped())
        return;
    window.setStatusText(QStringLiteral("请稍候正在加载数据..."));
    QCoreApplication::processEvents();
    if (!NetConnected()) {
        MessageBoxes::information(window.boxParent(), QStringLiteral("网络未连接!"));
        return;
    }
    const QString site = serviceUrl(Service::SpaceWeather);
    if (!UrlReachable(site + QString::fromLatin1(constants.probePath))) {
        window.setStatusText(QStringLiteral("数据服务器繁忙请稍后再进行查询..."));
        return;
    }
    const QString cache = inTempDir(constants.cacheFile);
    CreateFolderFor(cache);
    if (DownloadFile(site + QString::fromLatin1(constants.imagePath), cache))
        showCachedChart(constants.cacheFile, controls.view); // a chart that does not decode throws
    window.setStatusText(QStringLiteral("..."));
}

} // namespace velmora
