#pragma once

#include "base/HttpTransfer.h"
#include "base/Network.h"

#include <QObject>
#include <QTest>
#include <optional>

namespace velmora::test {

// Runs an asynchronous call (one that takes a context object and a function for its answer) and waits, the
// event loop running, for its answer. The call must not answer inside itself.
template <typename T, typename Start> T awaited(Start start) {
    QObject context;
    std::optional<T> answer;
    bool answeredInside = true;
    start(&context, [&answer](T value) { answer = std::move(value); });
    answeredInside = answer.has_value();
    if (answeredInside)
        qFatal("an asynchronous call answered inside itself");
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 300'000))
        qFatal("an asynchronous call never answered");
    return std::move(*answer);
}

inline bool probed(const QString& url) {
    return awaited<bool>([&url](QObject* context, auto done) { probeAddress(url, context, done); });
}

inline std::optional<QByteArray> fetched(const QString& url, qint64 maxBytes = 0) {
    return awaited<std::optional<QByteArray>>(
        [&](QObject* context, auto done) { fetchBody(url, context, done, maxBytes); });
}

// A download as the channels make it: the body fetched, then written to the file.
inline bool downloaded(const QString& url, const QString& path) {
    const std::optional<QByteArray> body = fetched(url);
    if (body)
        saveDownload(*body, path);
    return body.has_value();
}

inline TransferResult transferred(const TransferRequest& request) {
    return awaited<TransferResult>([&request](QObject* context, auto done) {
        startTransfer(request, context, [done](const TransferResult& result) { done(result); });
    });
}

} // namespace velmora::test
