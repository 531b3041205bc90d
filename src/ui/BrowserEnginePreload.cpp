#include "ui/BrowserEnginePreload.h"

#include "base/PluginLibraries.h"
#include "ui/BrowserEngine.h"
#include "ui/LazyWebView.h"

#include <QCoreApplication>
#include <QThread>

namespace velmora {

void preloadBrowserEngine() {
    static bool started = false;
    if (started)
        return;
    started = true;
    // The engine's library looks for the shared context as it loads.
    prepareBrowserEngine();
    // pluginEntry() holds its lock while it loads: a view that asks meanwhile waits for this load.
    auto* loader = QThread::create([] { pluginEntry(browserEnginePlugin, browserEngineEntry); });
    loader->setObjectName(QStringLiteral("BrowserEnginePreload"));
    QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    // A quit in the first moments lets the load finish before the libraries go.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, loader,
                     [loader] { loader->wait(); });
    loader->start();
}

bool browserEngineLoaded() {
    return pluginLoaded(browserEnginePlugin, browserEngineEntry);
}

} // namespace velmora
