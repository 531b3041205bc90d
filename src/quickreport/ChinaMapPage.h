#pragma once

#include "alerts/Channel.h"

#include <QUrl>

namespace velmora {

// The China earthquake map: the centre's map script planted into the template installed beside the
// program, written as a local page and shown. A refresh lasts until the view has loaded the page.
class ChinaMapPage : public Channel {
    Q_OBJECT
public:
    explicit ChinaMapPage(QObject* parent = nullptr);

    void loadTemplate(); // the template beside the program, kept exactly as loaded
    void viewLoaded();   // the view finished loading the page
    void viewTimedOut(); // the page's load was given up

Q_SIGNALS:
    void templateLoaded(const QString& text); // Memo_WebPageMb shows it
    void pageReady(const QUrl& page);

protected:
    void startRefresh(RunHandle run) override;

private:
    // A plain-text edit would turn no-break spaces into spaces and line and paragraph separators into line
    // feeds: the template is kept here as loaded.
    QString pageTemplate;
    RunHandle loading; // the refresh whose page the view is loading
};

} // namespace velmora
