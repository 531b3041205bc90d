/*
 * Shows a QImage as the label's pixmap, either stretched to the label or at its own size in the
 * top-left corner, and tells whether one is set.
 */
#include "app/PictureView.h"

#include <QPixmap>

namespace velmora {

PictureView::PictureView(const QString& objectName, QWidget* parent, bool stretched) : QLabel(parent) {
    setObjectName(objectName);
    setScaledContents(stretched);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(const QImage& picture) {
    setPixmap(QPixmap::fromImage(picture));
}

bool PictureView::hasPicture() const {
    return !pixmap().isNull();
}

} // namespace velmora
