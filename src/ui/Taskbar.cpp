#include "ui/Taskbar.h"

#include <QWidget>

namespace velmora {

void hideTaskbarEntry(QWidget* window) {
    if (!window)
        return;
    window->hide();
    window->setWindowFlag(Qt::Tool, true);
}

} // namespace velmora
