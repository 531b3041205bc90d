#pragma once

#include <functional>

namespace velmora {

class MainWindow;

struct StartOptions {
    // Called once the main window has been shown; benchmarks use it to measure start-up.
    std::function<void(MainWindow&)> whenShown;
    // The browser engine loads a moment after the first frame; the first-use bench times that load itself.
    bool preloadBrowserEngine = true;
};

// The program from start to exit: the single-instance lock, the application, the main window, the event
// loop. Returns the process's exit status.
int runApplication(int argc, char** argv, const StartOptions& options = {});

// True when a window can be opened; otherwise it says why on stderr in one line.
bool displayAvailable();

} // namespace velmora
