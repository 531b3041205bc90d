#include "app/PictureView.h"

#include <QPixmap>

namespace velmora {

PictureView::PictureView(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setScaledContents(true);
    // The picture must not push the layout around: the view takes the size it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(1, 1);
}

void PictureView::setPicture(const QImage& picture) {
    setPixmap(QPixmap::fromImage(picture));
}

bool PictureView::hasPicture() const {
    return !pixmap().isNull();
}

} // namespace velmora
