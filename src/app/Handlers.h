#pragma once

#include "app/MessageBoxes.h"
#include "support/Errors.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <utility>

namespace velmora {

// Runs one handler. Qt lets no exception cross its event loop, so whatever escapes ends here and is shown
// in the application's error box with its text.
template <typename Fn> void runHandler(Fn&& handler) noexcept {
    try {
        std::forward<Fn>(handler)();
    } catch (const VelmoraError& e) {
        MessageBoxes::error(nullptr, e.message());
    } catch (const std::exception& e) {
        MessageBoxes::error(nullptr, QString::fromUtf8(e.what()));
    } catch (...) {
        MessageBoxes::error(nullptr, QStringLiteral("未知错误"));
    }
}

// Connects a signal to a handler that takes no arguments and runs it through runHandler.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection onSignal(Sender* sender, Signal signal, QObject* context, Fn handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)] { runHandler(handler); });
}

// Disables a control for as long as work runs and enables it again at every way out: return, message box,
// exception.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(QWidget* control) : control(control) {
        if (control)
            control->setEnabled(false);
    }
    ~DisabledWhileRunning() {
        if (control)
            control->setEnabled(true);
    }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QPointer<QWidget> control;
};

} // namespace velmora
