#pragma once

#include "alerts/RefreshSteps.h"
#include "ui/Handlers.h"

#include <QObject>
#include <functional>
#include <memory>

namespace velmora {

// The controller of a feature that refreshes from a remote service: a station, the quick reports, the China
// map page, a chart, the enlarged map. It owns no widget: its tab calls it and binds to its signals, and its
// decisions live in its own values. A refresh is a run of steps; a step that waits (a transfer, a pause, a
// sound) goes on when its answer comes, so nothing waits in a nested event loop and the window answers
// input meanwhile.
class Channel : public QObject {
    Q_OBJECT
public:
    explicit Channel(const RefreshSteps& steps, QObject* parent = nullptr);

    // Starts a refresh unless one is running (a tick or a second click meanwhile is ignored). `whenEnded`
    // runs when the refresh has ended, whichever way, or at once when none was started.
    void refresh(std::function<void()> whenEnded = {});
    bool isBusy() const { return busy; }

    // Where the errors of this channel's steps go: one box of the channel at a time, and the monitor log
    // (with its tag and the clock) when the channel logs.
    ErrorTarget errors();
    // The window the channel's boxes open over; none: the main window.
    void setBoxWindow(QWidget* window);

    static QString clockText(); // the status bar's clock text, now

Q_SIGNALS:
    void statusChanged(const QString& text); // for the status bar
    void logLine(const QString& line);       // a new last line of the monitor log
    void busyChanged(bool busy);             // a refresh started or ended
    void busyBalloonRequested(const QString& text);

protected:
    // One refresh: every pending step holds it; when the last lets go, the refresh has ended.
    class Run {
    public:
        Run(Channel& channel, std::function<void()> whenEnded);
        ~Run();
        Q_DISABLE_COPY_MOVE(Run)

    private:
        QPointer<Channel> channel;
        std::function<void()> whenEnded;
    };
    using RunHandle = std::shared_ptr<Run>;

    // The refresh's own steps, after the run began.
    virtual void startRefresh(RunHandle run) = 0;
    // The service did not answer the probe (after the busy report).
    virtual void serviceUnreachable() {}

    // The first steps every refresh shares: the start text on the status bar (and in the log), the
    // connection check with its modal box, and the service's probe with the busy report; then `reachable`.
    void openRefresh(const RunHandle& run, const QString& probeUrl, std::function<void()> reachable);

    // A step that goes on later (given to a transfer or a timer): it keeps the run going until it is done,
    // and what it throws is reported by the channel's error rule.
    template <typename Fn> auto step(RunHandle run, Fn fn) {
        return [this, run = std::move(run), fn = std::move(fn)](auto&&... args) {
            runHandler([&] { fn(std::forward<decltype(args)>(args)...); }, errors());
        };
    }

    // The service's busy text on the status bar, and in a balloon or a box as the channel reports it.
    void sayBusy();

    QString tagged(const QString& text) const; // the text behind the channel's tag, "[1]" …
    void setStatus(const QString& text) { Q_EMIT statusChanged(text); }
    void log(const QString& line) { Q_EMIT logLine(line); }
    void logWithClock(const QString& message) { Q_EMIT logLine(message + clockText()); }

    const RefreshSteps& steps;

private:
    bool busy = false;
    QPointer<QWidget> boxWindow;
};

} // namespace velmora
