#include "base/LinkAddresses.h"

#include "base/HostSettings.h"

#include <optional>

namespace velmora {

namespace {
struct LinkRow {
    const char* control;
    Service service;
    const char* pathAndQuery;
    bool appendVersion;
    std::optional<Service> queryHost; // Button4's whole query is this service's host setting
};

// clang-format off
const LinkRow linkRows[] = {
    {"Label10", Service::Kolvex, "/Data/DiZhenJiLu/?qq=VelmoraDesk", true, {}},
    {"Label11", Service::Kolvex, "/Data/DiZhenDai/?qq=VelmoraDesk", true, {}},
    {"Label12", Service::Kolvex, "/Data/DiQiuBanKuaiGouZao/?qq=VelmoraDesk", true, {}},
    {"Label13", Service::Kolvex, "/Data/DiZhenLieDuZhenJiBiao/?qq=VelmoraDesk", true, {}},
    {"Label15", Service::Ceic, "/?qq=VelmoraDesk", true, {}},
    {"Label14", Service::BaiduForum, "/f?kw=%D6%D0%B9%FA%B5%D8%D5%F0&fr=ala0", false, {}},
    {"Button4", Service::Ceic, "/?", false, Service::Kolvex},
    {"Label16", Service::QuakeDataCenter, "/datashare/globeEarthquake_csn.jsp", false, {}},
    {"Label7", Service::Zandrel, "/?qq=VelmoraDesk", true, {}},
    {"Label20", Service::KolvexVideo, "/?qq=VelmoraDesk", true, {}},
    {"Aboutme", Service::Kolvex, "/?qq=VelmoraDesk", true, {}},
};
// clang-format on

} // namespace

QString linkAddress(const QString& control, const QString& version) {
    for (const LinkRow& row : linkRows) {
        if (control != QLatin1String(row.control))
            continue;
        QString address = serviceUrl(row.service, QString::fromLatin1(row.pathAndQuery));
        if (row.queryHost)
            address += serviceHost(*row.queryHost);
        if (row.appendVersion)
            address += version;
        return address;
    }
    return {};
}

QStringList linkControls() {
    QStringList controls;
    for (const LinkRow& row : linkRows)
        controls.append(QLatin1String(row.control));
    return controls;
}

QString cencReportPage() {
    return QStringLiteral("https://www.cenc.ac.cn/");
}

QString updateCheckAddress(const QString& version) {
    return linkAddress(QStringLiteral("Aboutme"), version);
}

} // namespace velmora
