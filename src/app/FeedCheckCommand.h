#pragma once

namespace velmora {

// `velmora --check-feed KIND FILE`: prints what the program's reader makes of one saved answer (see
// feeds/FeedCheck.h). It opens no window and needs no display, takes no single-instance lock and writes
// nothing. Exit status: 0 read, 1 not read or the file not readable, 2 a wrong command line.
bool isFeedCheckCommand(int argc, char** argv);
int runFeedCheckCommand(int argc, char** argv);

} // namespace velmora
