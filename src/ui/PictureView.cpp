#include "ui/PictureView.h"

#include "ui/ChangeRegions.h"

#include <QImageReader>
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
    pictureFile.clear();
    changeRegions = changes;
    pictureSize = picture.size();
    setPixmap(QPixmap::fromImage(picture));
}

void PictureView::setPictureFile(const QString& path) {
    pictureFile = path;
    if (isVisible())
        decodePictureFile();
}

void PictureView::decodePictureFile() {
    QImageReader reader(pictureFile);
    QSize size = reader.size();
    if (hasScaledContents() && size.isValid()) {
        if (contentsRect().isEmpty())
            return; // not laid out yet
        size = size.boundedTo(contentsRect().size());
        if (hasPicture() && pixmap().width() >= size.width() && pixmap().height() >= size.height())
            return;
        reader.setScaledSize(size);
    } else if (hasPicture()) {
        return; // shown at its own size: decoded once
    }
    const QString file = pictureFile;
    setPicture(reader.read());
    pictureFile = file;
}

void PictureView::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (!pictureFile.isEmpty())
        decodePictureFile();
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (!pictureFile.isEmpty() && isVisible())
        decodePictureFile();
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
