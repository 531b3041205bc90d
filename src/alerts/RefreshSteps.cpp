/*
 * Gives the refreshes their logged separator line and their busy balloon, shown through
 * showTrayBalloon.
 */
#include "alerts/RefreshSteps.h"

#include "alerts/TrayBalloon.h"

namespace velmora {

QString logSeparator() {
    return QString(38, u'-');
}

void showBusyBalloon(QSystemTrayIcon* tray, const QString& text) {
    showTrayBalloon(tray, QStringLiteral("提示"), text, 1, 10);
}

} // namespace velmora
