#pragma once

#include <QLabel>

namespace velmora {

// A picture stretched to the view's whole size, aspect ratio not kept, as the maps and charts are shown.
class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(const QString& objectName, QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    bool hasPicture() const;
};

} // namespace velmora
