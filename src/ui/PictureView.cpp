#include "ui/PictureView.h"

#include "ui/ChangeRegions.h"

#include <QPainter>
#include <QPixmap>

namespace velmora {

PictureView::PictureView(const QString& objectName, QWidget* parent, bool stretched) : QLabel(parent) {
    setObjectName(objectName);
    setScaledContents(stretched);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(const QImage& picture, const QList<QRect>& changes) {
    changeRegions = changes;
    pictureSize = picture.size();
    setPixmap(QPixmap::fromImage(picture));
}

bool PictureView::hasPicture() const {
    return !pixmap().isNull();
}

void PictureView::setChangesShown(bool shown) {
    ringsShown = shown;
    update();
}

void PictureView::keepRingsOffOf(const QList<QWidget*>& widgets) {
    keptClear.clear();
    for (QWidget* widget : widgets)
        keptClear.append(widget);
}

void PictureView::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!ringsShown || changeRegions.isEmpty() || !hasPicture())
        return;
    QRegion free(contentsRect());
    for (const QPointer<QWidget>& widget : std::as_const(keptClear)) {
        if (widget && widget->isVisible() && widget->window() == window())
            free -= QRect(widget->mapTo(window(), QPoint()) - mapTo(window(), QPoint()), widget->size());
    }
    QPainter painter(this);
    painter.setClipRegion(free);
    const QRect shown = hasScaledContents() ? contentsRect() : QRect(contentsRect().topLeft(), pictureSize);
    paintChangeRings(painter, changeRegions, pictureSize, shown);
}

} // namespace velmora
