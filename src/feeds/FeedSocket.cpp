/*
 * Builds the EMSC WebSocket through the network plug-in's factory entry, giving nullptr when that
 * entry is not found.
 */
#include "feeds/FeedSocket.h"

#include "base/PluginLibraries.h"

namespace velmora {

std::unique_ptr<FeedSocket> makeFeedSocket(FeedSocket::Events events) {
    const auto make = reinterpret_cast<FeedSocketFactory>(pluginEntry(networkPlugin, feedSocketEntry));
    return std::unique_ptr<FeedSocket>(make ? make(std::move(events)) : nullptr);
}

} // namespace velmora
