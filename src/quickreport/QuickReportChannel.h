#pragma once

#include "alerts/MonitoredChannel.h"
#include "base/ChannelState.h"

#include <QUrl>
#include <functional>
#include <optional>

namespace velmora {

// The China Earthquake Networks Center's quick-report list: fetched, reduced to a small local page in the
// GBK code page, shown, and watched by the page's size, with its own monitoring schedule and alarm.
class QuickReportChannel : public MonitoredChannel {
    Q_OBJECT
public:
    explicit QuickReportChannel(QObject* parent = nullptr);

    // The page built from the catalogue's CENC reports when the tab is on today's source; nothing when the
    // catalogue has nothing to build from yet (the refresh then ends as a failed download does).
    using PageBuilder = std::function<std::optional<QString>()>;
    void setPageBuilder(PageBuilder builder) { buildPage = std::move(builder); }
    // The address CENC is read from now, which stands for the probe; unset: its catalogue API.
    void setFeedAddress(std::function<QString()> address) { feedAddress = std::move(address); }

    // What the tab shows, for a tab built after they came.
    const QuickReportState& currentState() const { return state; }
    const QString& latestPage() const { return reduced; } // the latest reduced page's text

    void viewLoaded();   // the view finished loading the page
    void viewTimedOut(); // the page's load was given up

Q_SIGNALS:
    void pageReduced(const QString& page); // the reduced page's text (Memo_TempHtml shows it)
    void stateChanged(const velmora::QuickReportState& state);
    void pageReady(const QUrl& page); // to be shown in the view

protected:
    void startRefresh(RunHandle run) override;

private:
    void refreshFromService(const RunHandle& run);
    void refreshFromFeed(const RunHandle& run);
    void pageFetched(const RunHandle& run, const QString& text);
    void pageMade(const RunHandle& run, const std::optional<QString>& page);
    void alertOnChange(std::function<void()> then);
    std::optional<qint64> writePage(const QString& page, const QString& path);

    QuickReportState state;
    QString reduced;
    PageBuilder buildPage;
    std::function<QString()> feedAddress;
};

} // namespace velmora
