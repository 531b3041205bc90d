#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>

namespace velmora {

// A picture scaled to fit the view with its proportions kept, as the maps, charts and learning pictures are
// shown; or, not scaled, at its own size in the top-left corner. A picture can come with the regions that
// changed on it, which the view rings until the next picture replaces it.
class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(const QString& objectName, QWidget* parent = nullptr, bool scaled = true);
    void setPicture(const QImage& picture, const QList<QRect>& changes = {}); // changes in picture pixels
    bool hasPicture() const;
    // The picture in that file, decoded when the view is first shown and at the size it is shown at; a
    // scaled view decodes it again when it grows past that size. The file's suffix names its format.
    void setPictureFile(const QString& path);
    QString pictureFilePath() const { return pictureFile; }
    // Where a scaled picture sits in a view of other proportions: centred unless told otherwise.
    void setPictureAlignment(Qt::Alignment alignment);

    // The part of the view the picture covers; the whole view while it has none.
    QRect pictureRect() const;
    // The size the picture was made at (its file's, however small it was decoded): its proportions.
    QSize sourceSize() const { return madeSize; }

    const QList<QRect>& changes() const { return changeRegions; }
    void setChangesShown(bool shown);
    bool changesShown() const { return ringsShown; }
    // Widgets lying over the view (legends, labels) that the rings never cover.
    void keepRingsOffOf(const QList<QWidget*>& widgets);

    // The picture never sizes the view: the view takes the space its layout gives it.
    QSize sizeHint() const override { return {1, 1}; }
    QSize minimumSizeHint() const override { return {1, 1}; }

Q_SIGNALS:
    void pictureChanged(); // a new picture, perhaps of other proportions: pictureRect() may have moved

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decodePictureFile();
    void showDecoded(const QImage& picture, const QList<QRect>& changes, QSize made);

    QString pictureFile; // decoded when shown
    QByteArray pictureFormat; // its suffix: read without trying every image plug-in
    QList<QRect> changeRegions;
    QSize pictureSize; // of the decoded picture, which the change regions refer to
    QSize madeSize;
    Qt::Alignment placement = Qt::AlignCenter;
    QPixmap scaledCache; // the picture at the size it was last drawn
    bool ringsShown = true;
    QList<QPointer<QWidget>> keptClear;
};

} // namespace velmora
