#include "ui/OverlayPlacer.h"

#include "ui/PictureView.h"

#include <QEvent>
#include <QWidget>

namespace velmora {

OverlayPlacer::OverlayPlacer(QWidget* holder, PictureView* view, QRect designView)
    : QObject(holder), holder(holder), view(view), designView(designView) {
    holder->installEventFilter(this);
    view->installEventFilter(this);
    connect(view, &PictureView::pictureChanged, this, &OverlayPlacer::place);
}

void OverlayPlacer::addProportional(QWidget* overlay, QPoint designTopLeft) {
    placements.append({overlay, designTopLeft, false});
}

void OverlayPlacer::addAnchored(QWidget* overlay, QPoint designTopLeft) {
    placements.append({overlay, designTopLeft, true});
}

void OverlayPlacer::place() {
    const QRectF picture = view->pictureRect().translated(view->mapTo(holder, QPoint()));
    const double scaleX = picture.width() / designView.width();
    const double scaleY = picture.height() / designView.height();
    for (const Placement& p : std::as_const(placements)) {
        const QPointF fromCorner = p.designTopLeft - designView.topLeft();
        if (p.anchored) {
            p.overlay->move((picture.topLeft() + fromCorner).toPoint());
            continue;
        }
        const QPointF half(p.overlay->width() / 2.0, p.overlay->height() / 2.0);
        const QPointF designCentre = fromCorner + half;
        const QPointF centre(picture.left() + designCentre.x() * scaleX, picture.top() + designCentre.y() * scaleY);
        p.overlay->move((centre - half).toPoint());
    }
}

bool OverlayPlacer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Show || (watched == view && type == QEvent::Move))
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
