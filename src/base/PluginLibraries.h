#pragma once

#include <QString>

namespace velmora {

// The heavy libraries (browser engine, sound, HTTP client) live in small plug-in libraries beside the program,
// loaded the first time they are needed, so that a start in the tray does not pay for them. Returns the entry
// point of the plug-in `lib<name>.so`, looked for beside the program and then in the installed folder;
// nullptr (with one line on stderr) when there is none. Looked for once a run: later calls get the same
// answer, a missing plug-in included.
// Safe on any thread; a caller asking for a plug-in that another thread is loading waits for that load.
QFunctionPointer pluginEntry(const char* name, const char* entry);

// True once pluginEntry() has found that entry point; false while it is still loading. Never loads.
bool pluginLoaded(const char* name, const char* entry);

// Tests run from their own folder: the plug-ins are looked for here first; empty: beside the program. A new
// folder forgets the earlier answers.
void setPluginFolderForTests(const QString& folder);

} // namespace velmora
