// Start-up of the real program, ended as soon as its main window is shown; or, for bench/idle.sh, its
// hidden window's idle cost.
#include "ProbeReport.h"
#include "app/Application.h"
#include "app/MainWindow.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    velmora::StartOptions options;
    options.whenShown = [](velmora::MainWindow& window) { reportShownOrIdle(&window); };
    return velmora::runApplication(argc, argv, options);
}
