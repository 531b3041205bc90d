#pragma once

#include "base/NetworkLibrary.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace velmora {

// A WebSocket that brings a feed's news, from the network plug-in. Its events arrive from the event loop
// while the socket exists; none arrives during or after its destruction.
class FeedSocket {
public:
    struct Events {
        std::function<void()> connected;
        std::function<void()> disconnected; // also when an opening fails
        std::function<void()> pong;
        std::function<void(const QString& text)> message;
    };
    virtual ~FeedSocket() = default;
    virtual void open(const QString& url, const QByteArray& userAgent) = 0;
    virtual void ping() = 0;
};

inline constexpr char feedSocketEntry[] = "velmora_make_feed_socket";
using FeedSocketFactory = FeedSocket* (*)(FeedSocket::Events events);

// nullptr when the plug-in is missing.
std::unique_ptr<FeedSocket> makeFeedSocket(FeedSocket::Events events);

} // namespace velmora
