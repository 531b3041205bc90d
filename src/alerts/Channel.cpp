#include "alerts/Channel.h"

#include "base/Clock.h"
#include "base/Network.h"
#include "ui/MessageBoxes.h"

namespace velmora {

Channel::Run::Run(Channel& channel, std::function<void()> whenEnded)
    : channel(&channel), whenEnded(std::move(whenEnded)) {
    channel.busy = true;
    Q_EMIT channel.busyChanged(true);
}

Channel::Run::~Run() {
    if (!channel)
        return;
    channel->busy = false;
    Q_EMIT channel->busyChanged(false);
    if (whenEnded)
        runHandler(whenEnded, channel->errors());
}

Channel::Channel(const RefreshSteps& steps, QObject* parent) : QObject(parent), steps(steps) {}

void Channel::refresh(std::function<void()> whenEnded) {
    if (busy) {
        if (whenEnded)
            runHandler(whenEnded, errors());
        return;
    }
    auto run = std::make_shared<Run>(*this, std::move(whenEnded));
    runHandler([&] { startRefresh(std::move(run)); }, errors());
}

ErrorTarget Channel::errors() {
    ErrorTarget target;
    target.boxKey = objectName();
    target.logTag = QString::fromUtf8(steps.tag);
    if (steps.logs) {
        QPointer<Channel> self(this);
        target.log = [self](const QString& line) {
            if (self)
                Q_EMIT self->logLine(line + clockText());
        };
    }
    target.window = boxWindow;
    return target;
}

void Channel::setBoxWindow(QWidget* window) {
    boxWindow = window;
}

QString Channel::clockText() {
    return Clock::clockText(Clock::now());
}

QString Channel::tagged(const QString& text) const {
    return QString::fromUtf8(steps.tag) + text;
}

void Channel::openRefresh(const RunHandle& run, const QString& probeUrl, std::function<void()> reachable) {
    const QString start = tagged(QString::fromUtf8(steps.startText));
    setStatus(steps.clockOnStatus ? start + clockText() : start);
    if (steps.logs) {
        log(logSeparator());
        logWithClock(start);
    }
    if (!netConnected()) {
        MessageBoxes::information(boxWindow ? boxWindow.data() : errorBoxWindow().data(),
                                  tagged(QStringLiteral("网络未连接!")));
        return;
    }
    probeAddress(probeUrl, this, step(run, [this, reachable = std::move(reachable)](bool answered) {
                     if (!answered) {
                         serviceUnreachable();
                         sayBusy();
                         if (steps.logs)
                             logWithClock(tagged(QString::fromUtf8(steps.busyText)));
                         return;
                     }
                     reachable();
                 }));
}

void Channel::sayBusy() {
    const QString busyText = QString::fromUtf8(steps.busyText);
    switch (steps.busyReport) {
    case BusyReport::Box:
        MessageBoxes::information(boxWindow ? boxWindow.data() : errorBoxWindow().data(), busyText);
        break;
    case BusyReport::StatusAndBalloon:
        setStatus(steps.clockOnStatus ? busyText + clockText() : busyText);
        Q_EMIT busyBalloonRequested(busyText);
        break;
    case BusyReport::Status:
        setStatus(steps.clockOnStatus ? busyText + clockText() : busyText);
        break;
    }
}

} // namespace velmora
