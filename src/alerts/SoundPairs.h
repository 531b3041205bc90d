#pragma once

#include <functional>

class QObject;

namespace velmora {

enum class SoundPair { Station1, Station2, Station3, QuickReport };

// The alarm: the first sound, three seconds in which the program goes on working, then the spoken
// announcement; `then` runs once the second sound has started (while the context exists).
void playSoundPair(SoundPair pair, QObject* context, std::function<void()> then = {});

} // namespace velmora
