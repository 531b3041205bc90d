// Start-up of the real program, ended as soon as its main window is shown.
#include "ProbeReport.h"
#include "app/Application.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    velmora::StartOptions options;
    options.whenShown = [](velmora::Form1&) {
        reportShown();
        QCoreApplication::exit(0);
    };
    return velmora::runApplication(argc, argv, options);
}
