#include "ui/Links.h"

#include "base/LinkAddresses.h"
#include "base/Version.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QUrl>

namespace velmora {

namespace {
std::function<void(const QString&)>& testOpener() {
    static std::function<void(const QString&)> opener;
    return opener;
}
} // namespace

void openLink(const QString& address) {
    if (testOpener()) {
        testOpener()(address);
        return;
    }
    // The address keeps the version's space as formed; only here, where the desktop's opener needs a
    // valid URL, the tolerant parser encodes it (as %20). The GBK-encoded query stays as it is.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void wireLinks(QWidget* root) {
    for (const QString& name : linkControls()) {
        QWidget* control = root->findChild<QWidget*>(name);
        if (!control)
            continue;
        const auto open = [name] { openLink(linkAddress(name, versionText())); };
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QObject::connect(button, &QAbstractButton::clicked, button, open);
        else
            widgets::onClick(control, open);
    }
}

void setLinkOpenerForTests(std::function<void(const QString&)> opener) {
    testOpener() = std::move(opener);
}

} // namespace velmora
