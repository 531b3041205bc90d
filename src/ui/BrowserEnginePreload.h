#pragma once

namespace velmora {

// Loads the browser engine ahead of its first view, once the window is up, so that the first tab with a page
// opens as quickly as in a program that links the engine: the shared GL context here (it belongs to this
// thread), the engine's libraries on a thread of their own, while the window goes on. A view made meanwhile
// waits for that load instead of starting its own. Once a run; nothing for a platform without the plug-in.
// Ahead of the first view the whole run carries the engine's libraries, as it does anyway once the quick
// reports have loaded their page.
void preloadBrowserEngine();

// True once the engine's library is loaded, by the preload or by a view.
bool browserEngineLoaded();

} // namespace velmora
