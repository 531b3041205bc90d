#pragma once

namespace velmora {

enum class SoundPair { Station1, Station2, Station3, QuickReport };

// The alarm: the first sound, three seconds in which the program keeps working, then the spoken
// announcement. Returns once the second sound has started.
void playSoundPair(SoundPair pair);

} // namespace velmora
