#pragma once

#include "alerts/Channel.h"
#include "feeds/QuakeEvent.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

namespace velmora {

// The China earthquake map: the centre's map script planted into the template installed beside the
// program, written as a local page and shown. A refresh lasts until the view has loaded the page.
class ChinaMapPage : public Channel {
    Q_OBJECT
public:
    explicit ChinaMapPage(QObject* parent = nullptr);

    // The CENC reports whose markers the page shows when the tab is on today's source; nothing when the
    // catalogue has none to give yet.
    using ReportList = std::function<std::optional<QList<QuakeEvent>>()>;
    void setReportList(ReportList list) { reports = std::move(list); }
    // The address CENC is read from now, which stands for the probe; unset: its catalogue API.
    void setFeedAddress(std::function<QString()> address) { feedAddress = std::move(address); }
    // The reports can be had from now on: a refresh pressed before, which found none, runs again.
    void reportsReady();

    void loadTemplate(); // the template beside the program, kept exactly as loaded
    // The template, read the first time it is needed: start-up reads no file for a tab not on view.
    const QString& templateText();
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
    bool templateRead = false;
    RunHandle loading; // the refresh whose page the view is loading
    ReportList reports;
    std::function<QString()> feedAddress;
    bool refreshWaiting = false; // pressed before the reports could be had

    void showPage(const RunHandle& run, const QString& page);
};

// The template's map script for these reports: a showMap function with one addQuake call each.
QString chinaMapScript(const QList<QuakeEvent>& reports);

} // namespace velmora
