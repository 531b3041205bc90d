#pragma once

#include <QLabel>

namespace velmora {

// A picture stretched to the view's whole size, aspect ratio not kept, as the maps and charts are shown;
// or, not stretched, at its own size in the top-left corner.
class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(const QString& objectName, QWidget* parent = nullptr, bool stretched = true);
    void setPicture(const QImage& picture);
    bool hasPicture() const;

    // The picture never sizes the view: the view takes the space its layout gives it.
    QSize sizeHint() const override { return {1, 1}; }
    QSize minimumSizeHint() const override { return {1, 1}; }
};

} // namespace velmora
