#include "ui/PictureView.h"

#include "ui/ChangeRegions.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace velmora {

PictureView::PictureView(const QString& objectName, QWidget* parent, bool scaled) : QLabel(parent) {
    setObjectName(objectName);
    setScaledContents(scaled); // the mode only: the view draws the picture itself, proportions kept
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(const QImage& picture, const QList<QRect>& changes) {
    pictureFile.clear();
    showDecoded(picture, changes, picture.size());
}

void PictureView::showDecoded(const QImage& picture, const QList<QRect>& changes, QSize made) {
    changeRegions = changes;
    pictureSize = picture.size();
    madeSize = made;
    scaledCache = QPixmap();
    setPixmap(QPixmap::fromImage(picture));
    Q_EMIT pictureChanged();
}

void PictureView::setPictureFile(const QString& path) {
    pictureFile = path;
    pictureFormat = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(path, pictureFormat);
    reader.setAutoDetectImageFormat(false);
    madeSize = reader.size();
    if (isVisible())
        decodePictureFile();
}

void PictureView::setPictureAlignment(Qt::Alignment alignment) {
    placement = alignment;
    update();
}

QRect PictureView::pictureRect() const {
    const QRect area = contentsRect();
    if (madeSize.isEmpty())
        return area;
    if (!hasScaledContents())
        return QRect(area.topLeft(), pictureSize.isEmpty() ? madeSize : pictureSize);
    return QStyle::alignedRect(layoutDirection(), placement, madeSize.scaled(area.size(), Qt::KeepAspectRatio), area);
}

void PictureView::decodePictureFile() {
    QImageReader reader(pictureFile, pictureFormat);
    reader.setAutoDetectImageFormat(false);
    if (hasScaledContents() && madeSize.isValid()) {
        if (contentsRect().isEmpty())
            return; // not laid out yet
        // Never larger than the file: a bigger view shows it enlarged.
        const QSize size = pictureRect().size().boundedTo(madeSize);
        if (hasPicture() && pixmap().width() >= size.width() && pixmap().height() >= size.height())
            return;
        reader.setScaledSize(size);
    } else if (hasPicture()) {
        return; // shown at its own size: decoded once
    }
    showDecoded(reader.read(), {}, madeSize);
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

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    if (!hasPicture())
        return;
    const QRect shown = pictureRect();
    if (hasScaledContents()) {
        // Scaled smoothly once per size, as a scaled label does, not on every repaint.
        if (scaledCache.size() != shown.size())
            scaledCache = pixmap().size() == shown.size()
                              ? pixmap()
                              : pixmap().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(shown.topLeft(), scaledCache);
    } else {
        painter.drawPixmap(shown.topLeft(), pixmap());
    }
    if (!ringsShown || changeRegions.isEmpty())
        return;
    QRegion free(contentsRect());
    for (const QPointer<QWidget>& widget : std::as_const(keptClear)) {
        if (widget && widget->isVisible() && widget->window() == window())
            free -= QRect(widget->mapTo(window(), QPoint()) - mapTo(window(), QPoint()), widget->size());
    }
    painter.setClipRegion(free);
    paintChangeRings(painter, changeRegions, pictureSize, shown);
}

} // namespace velmora
