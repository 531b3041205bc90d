#include "app/Application.h"
#include "app/FeedCheckCommand.h"

int main(int argc, char** argv) {
    // The command runs before anything of the window: no lock, no display.
    if (velmora::isFeedCheckCommand(argc, argv))
        return velmora::runFeedCheckCommand(argc, argv);
    return velmora::runApplication(argc, argv);
}
