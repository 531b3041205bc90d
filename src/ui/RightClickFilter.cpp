#include "ui/RightClickFilter.h"

#include <QMouseEvent>
#include <QWindow>

namespace velmora {

void RightClickFilter::block(QWidget* widget) {
    blocked.append(widget);
}

bool RightClickFilter::isInsideBlocked(QObject* target) const {
    for (QObject* object = target; object; object = object->parent()) {
        for (const QPointer<QWidget>& widget : blocked) {
            if (widget && widget == object)
                return true;
        }
    }
    return false;
}

bool RightClickFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && isInsideBlocked(watched))
            return true;
        break;
    case QEvent::ContextMenu:
        if (isInsideBlocked(watched))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
