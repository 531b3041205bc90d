#pragma once

namespace velmora::test {

// The base library's seams (folders, connection state, transfer limits, host settings, clock), in their
// place for a real run. TestEnvironment::resetSeams puts these and the window's seams back; tests that link
// the base library alone call this in their cleanup.
void resetBaseSeams();

} // namespace velmora::test
