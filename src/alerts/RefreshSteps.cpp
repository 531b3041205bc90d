#include "alerts/RefreshSteps.h"

#include "alerts/TrayBalloon.h"
#include "base/Network.h"
#include "ui/MessageBoxes.h"
#include "ui/MonitorBar.h"
#include "ui/MonitorSchedule.h"
#include "ui/MonitorWindow.h"

#include <QCoreApplication>
#include <QPushButton>

namespace velmora {

QString logSeparator() {
    return QString(38, u'-');
}

void showBusyBalloon(MonitorWindow& window, const QString& text) {
    ShowTrayBalloon(window.trayIcon(), QStringLiteral("提示"), text, 1, 10);
}

bool beginRefresh(const RefreshSteps& steps, MonitorWindow& window, const QString& probeUrl, MonitorBar* bar) {
    const QString tag = QString::fromUtf8(steps.tag);
    const auto onStatus = [&](const QString& text) {
        window.setStatusText(steps.clockOnStatus ? text + window.clockText() : text);
    };

    const QString start = QString::fromUtf8(steps.startText);
    onStatus(tag + start);
    if (steps.logs) {
        window.appendLog(logSeparator());
        window.logWithClock(tag + start);
    }
    QCoreApplication::processEvents(); // paints the new texts

    if (!NetConnected()) {
        MessageBoxes::information(window.boxParent(), tag + QStringLiteral("网络未连接!"));
        return false;
    }
    if (!UrlReachable(probeUrl)) {
        if (bar) {
            bar->refresh->setEnabled(true);
            stopMonitoring(*bar);
        }
        const QString busy = QString::fromUtf8(steps.busyText);
        onStatus(busy);
        showBusyBalloon(window, busy);
        if (steps.logs)
            window.logWithClock(tag + busy);
        return false;
    }
    return true;
}

} // namespace velmora
