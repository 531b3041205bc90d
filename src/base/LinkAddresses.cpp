#include "base/LinkAddresses.h"

#include "base/HostSettings.h"

namespace velmora {

namespace {
struct LinkRow {
    const char* control;
    const char* hostKey;
    const char* pathAndQuery;
    bool appendVersion;
    const char* queryHostKey; // Button4's whole query is the value of this setting
};

// clang-format off
const LinkRow linkRows[] = {
    {"Label10", "KolvexHost", "/Data/DiZhenJiLu/?qq=VelmoraDesk", true, nullptr},
    {"Label11", "KolvexHost", "/Data/DiZhenDai/?qq=VelmoraDesk", true, nullptr},
    {"Label12", "KolvexHost", "/Data/DiQiuBanKuaiGouZao/?qq=VelmoraDesk", true, nullptr},
    {"Label13", "KolvexHost", "/Data/DiZhenLieDuZhenJiBiao/?qq=VelmoraDesk", true, nullptr},
    {"Label15", "CeicHost", "/?qq=VelmoraDesk", true, nullptr},
    {"Label14", "BaiduForumHost", "/f?kw=%D6%D0%B9%FA%B5%D8%D5%F0&fr=ala0", false, nullptr},
    {"Button4", "CeicHost", "/?", false, "KolvexHost"},
    {"Label16", "QuakeDataCenterHost", "/datashare/globeEarthquake_csn.jsp", false, nullptr},
    {"Label7", "ZandrelHost", "/?qq=VelmoraDesk", true, nullptr},
    {"Label20", "KolvexVideoHost", "/?qq=VelmoraDesk", true, nullptr},
    {"Aboutme", "KolvexHost", "/?qq=VelmoraDesk", true, nullptr},
};
// clang-format on

} // namespace

QString linkAddress(const QString& control, const QString& version) {
    for (const LinkRow& row : linkRows) {
        if (control != QLatin1String(row.control))
            continue;
        QString address = QStringLiteral("http://") + HostSettings::value(QString::fromLatin1(row.hostKey)) +
                          QString::fromLatin1(row.pathAndQuery);
        if (row.queryHostKey)
            address += HostSettings::value(QString::fromLatin1(row.queryHostKey));
        if (row.appendVersion)
            address += version;
        return address;
    }
    return {};
}

QString updateCheckAddress(const QString& version) {
    return linkAddress(QStringLiteral("Aboutme"), version);
}

} // namespace velmora
