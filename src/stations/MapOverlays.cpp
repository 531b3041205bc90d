#include "stations/MapOverlays.h"

#include "base/HostSettings.h"
#include "ui/OverlayPlacer.h"
#include "ui/PictureView.h"

#include <QLabel>

namespace velmora {

namespace {

struct OverlayRow {
    int station;
    const char* objectName;
    const char* text;    // label text; empty for a picture
    const char* picture; // resource of a legend picture
    const char* colour;
    const char* background; // empty: transparent
    QPoint topLeft;
    QSize size; // empty: the label's natural size
    int fontPixels;
    bool anchored;
    const char* accessibleName;
};

// clang-format off
const OverlayRow overlayRows[] = {
    {1, "Image_T_2", "      全球地震概括      ", nullptr, "white", "black", {191, 28}, {426, 47}, 35, false, nullptr},
    {1, "Image_T_3", "阴影部分为黑夜，白色部分为白天", nullptr, "red", "black", {624, 51}, {180, 12}, 0, false, nullptr},
    {1, "Image_T_4", "", nullptr, "yellow", "", {624, 32}, {179, 12}, 0, true, nullptr},
    {1, "Image_T_1", "", ":/velmora/legend_station1.jpg", "", "", {15, 18}, {160, 59}, 0, false, "图例：震级与发生时间"},
    {1, "Label_1_1", "★中国", nullptr, "white", "", {264, 161}, {}, 0, false, nullptr},
    {1, "Label_1_3", "环太平洋地震带", nullptr, "white", "", {384, 169}, {}, 0, false, nullptr},
    {1, "Label_1_4", "亚欧地震带", nullptr, "white", "", {168, 161}, {}, 0, false, nullptr},
    {1, "Label_1_5", "海岭地震带", nullptr, "white", "", {120, 371}, {}, 0, false, nullptr},
    {1, "Label_1_2", "海岭地震带", nullptr, "white", "", {472, 354}, {}, 0, false, nullptr},
    {2, "Label_2_1", "★中国", nullptr, "black", "", {320, 161}, {}, 0, false, nullptr},
    {2, "Label_2_2", "环太平洋地震带", nullptr, "red", "", {432, 145}, {}, 0, false, nullptr},
    {2, "Label_2_3", "亚欧地震带", nullptr, "red", "", {224, 161}, {}, 0, false, nullptr},
    {2, "Label_2_5", "海岭地震带", nullptr, "red", "", {504, 330}, {}, 0, false, nullptr},
    {2, "Label_2_4", "海岭地震带", nullptr, "red", "", {184, 371}, {}, 0, false, nullptr},
    {2, "Image_2_1", "", ":/velmora/legend_station2_age.jpg", "", "", {12, 377}, {85, 64}, 0, false, "图例：发生时间"},
    {2, "Image_2_2", "", ":/velmora/legend_station2_magnitude.jpg", "", "", {744, 49}, {67, 83}, 0, false, "图例：震级符号"},
};
// clang-format on

// The maker's site, as the update check opens it.
QString siteCaption() {
    return QStringLiteral("   Kolvex %1 ").arg(serviceHost(Service::Kolvex));
}

// The legend over the IRIS tab tells the ages of the map it shows: the IRIS map's own, or the month of the
// map drawn from the catalogue.
QString legendPicture(const OverlayRow& row) {
    if (row.station == 1 && contentSource(SourcedTab::Iris) == ContentSource::Feed)
        return QStringLiteral(":/velmora/legend_station1_feed.jpg");
    return QString::fromLatin1(row.picture);
}

QWidget* makeOverlay(const OverlayRow& row, QWidget* group) {
    const QString name = QString::fromLatin1(row.objectName);
    if (row.picture) {
        auto* view = new PictureView(name, group);
        view->setPictureFile(legendPicture(row));
        view->setFixedSize(row.size);
        view->setAccessibleName(QString::fromUtf8(row.accessibleName));
        return view;
    }
    const QString text = name == u"Image_T_4" ? siteCaption() : QString::fromUtf8(row.text);
    auto* label = new QLabel(text, group);
    label->setObjectName(name);
    label->setAccessibleName(text.trimmed());
    QString style = QStringLiteral("color: %1; background: %2; padding: 0; margin: 0;")
                        .arg(QString::fromLatin1(row.colour),
                             *row.background ? QString::fromLatin1(row.background) : QStringLiteral("transparent"));
    if (row.fontPixels)
        style += QStringLiteral(" font-size: %1px;").arg(row.fontPixels);
    label->setStyleSheet(style);
    if (row.size.isEmpty()) {
        label->adjustSize();
    } else {
        // The design heights are one 12-pixel line; a face with taller lines keeps its glyphs whole.
        label->setFixedSize(row.size.width(), std::max(row.size.height(), label->sizeHint().height()));
    }
    return label;
}

} // namespace

QList<QWidget*> buildMapOverlays(int station, QWidget* group, PictureView* map) {
    auto* placer = new OverlayPlacer(group, map, designMapView);
    QList<QWidget*> overlays;
    for (const OverlayRow& row : overlayRows) {
        if (row.station != station)
            continue;
        QWidget* overlay = makeOverlay(row, group);
        overlay->hide();
        overlay->raise();
        if (row.anchored)
            placer->addAnchored(overlay, row.topLeft);
        else
            placer->addProportional(overlay, row.topLeft);
        overlays.append(overlay);
    }
    return overlays;
}

} // namespace velmora
