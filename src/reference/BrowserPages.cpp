/*
 * Helpers for the reference browser views. One forms the news search address on the configured
 * service; the other opens an installed weather page only when connected and when its path is a
 * regular file.
 */
#include "reference/BrowserPages.h"

#include "base/Files.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "ui/LazyWebView.h"
#include "ui/MessageBoxes.h"

#include <QUrl>

namespace velmora {

QString newsSearchAddress() {
    return serviceUrl(Service::BaiduNews,
                      u"/ns?word=%B5%D8%D5%F0&tn=newstitle&from=news&ie=gb2312&bs=%B5%D8%D5%F0&sr=0&cl=2&rn=100&ct=0"
                      "&prevct=no");
}

void showWeatherPage(LazyWebView* view, const char16_t* page, QWidget* boxParent) {
    // The connection is checked first, so no file is looked at when offline.
    if (!netConnected()) {
        MessageBoxes::information(boxParent, QStringLiteral("网络未连接!"));
        return;
    }
    const QString path = inDataDir(page);
    if (isRegularFile(path)) // a pipe in its place would hold the page's load for ever
        view->navigate(QUrl::fromLocalFile(path));
}

} // namespace velmora
