#pragma once

#include "base/Errors.h"
#include "ui/MessageBoxes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace velmora {

// Where the errors that escape a handler go. By default to the error box over the main window, one box per
// text. A monitoring channel has its own: one box of the channel at a time, and every error also logged with
// the clock, so that a user who was away finds it later. A window of its own (the enlarged map) names itself.
struct ErrorTarget {
    QString boxKey{}; // empty: the error's text
    QString logTag{}; // in front of the logged error, "[1]" …
    std::function<void(const QString&)> log{}; // writes a log line, the clock behind it; none: not logged
    QPointer<QWidget> window{}; // the box opens over it; none: the main window
};

// The main window, over which error boxes open when their target names no window. The app sets it once.
inline QPointer<QWidget>& errorBoxWindow() {
    static QPointer<QWidget> window;
    return window;
}
inline void setErrorBoxWindow(QWidget* window) {
    errorBoxWindow() = window;
}

inline void reportError(const ErrorTarget& target, const QString& text) {
    if (target.log)
        target.log(target.logTag + text);
    QWidget* parent = target.window ? target.window.data() : errorBoxWindow().data();
    MessageBoxes::error(parent, text, target.boxKey.isEmpty() ? text : target.boxKey);
}

// Runs one handler. Qt lets no exception cross its event loop, so whatever escapes ends here and is
// reported to the target with its text.
template <typename Fn> void runHandler(Fn&& handler, const ErrorTarget& target = {}) noexcept {
    try {
        std::forward<Fn>(handler)();
    } catch (const VelmoraError& e) {
        reportError(target, e.message());
    } catch (const std::exception& e) {
        reportError(target, QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(target, QStringLiteral("未知错误"));
    }
}

// Connects a signal to a handler that takes no arguments and runs it through runHandler.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection onSignal(Sender* sender, Signal signal, QObject* context, Fn handler, ErrorTarget target = {}) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler), target = std::move(target)] {
        runHandler(handler, target);
    });
}

} // namespace velmora
