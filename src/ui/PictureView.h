#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRect>

namespace velmora {

// A picture stretched to the view's whole size, aspect ratio not kept, as the maps and charts are shown;
// or, not stretched, at its own size in the top-left corner. A picture can come with the regions that
// changed on it, which the view rings until the next picture replaces it.
class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(const QString& objectName, QWidget* parent = nullptr, bool stretched = true);
    void setPicture(const QImage& picture, const QList<QRect>& changes = {}); // changes in picture pixels
    bool hasPicture() const;
    // The picture in that file, decoded when the view is first shown and at the size it is shown at; a
    // stretched view decodes it again when it grows past that size.
    void setPictureFile(const QString& path);

    const QList<QRect>& changes() const { return changeRegions; }
    void setChangesShown(bool shown);
    bool changesShown() const { return ringsShown; }
    // Widgets lying over the view (legends, labels) that the rings never cover.
    void keepRingsOffOf(const QList<QWidget*>& widgets);

    // The picture never sizes the view: the view takes the space its layout gives it.
    QSize sizeHint() const override { return {1, 1}; }
    QSize minimumSizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decodePictureFile();

    QString pictureFile; // decoded when shown
    QList<QRect> changeRegions;
    QSize pictureSize;
    bool ringsShown = true;
    QList<QPointer<QWidget>> keptClear;
};

} // namespace velmora
