#include "ui/ChangeRegions.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmora {

namespace {

constexpr int tolerance = 40;           // per channel: JPEG noise and palette steps stay below it
constexpr int cellSize = 4;             // changed pixels in neighbouring cells of this size join one region
constexpr int fewestPixels = 4;         // smaller regions are noise
constexpr int mostRegions = 5;          // more rings would hide the map
constexpr double anotherPicture = 0.25; // share of changed pixels beyond which nothing is compared

// Both decoders give 32-bit pixels; anything else is brought to them.
QImage asRgb32(const QImage& picture) {
    const QImage::Format format = picture.format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied;
    return direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

QRgb at(const QImage& picture, int x, int y) {
    return reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// True when the later colour is not the earlier one lightened, darkened or mixed with grey. The chroma
// (a colour less its grey part) of such a mix points the earlier colour's way, scaled by some factor of at
// least zero; what remains beyond that scaled chroma is colour that was painted anew.
bool paintedAnew(QRgb before, QRgb after) {
    const int a[3] = {qRed(before), qGreen(before), qBlue(before)};
    const int b[3] = {qRed(after), qGreen(after), qBlue(after)};
    if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) <= tolerance)
        return false;
    const int greyA = a[0] + a[1] + a[2];
    const int greyB = b[0] + b[1] + b[2];
    double chromaA[3];
    double chromaB[3];
    double dot = 0;
    double norm = 0;
    for (int i = 0; i < 3; ++i) {
        chromaA[i] = (3 * a[i] - greyA) / 3.0;
        chromaB[i] = (3 * b[i] - greyB) / 3.0;
        dot += chromaA[i] * chromaB[i];
        norm += chromaA[i] * chromaA[i];
    }
    const double factor = dot > 0 && norm > 0 ? dot / norm : 0.0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(chromaB[i] - factor * chromaA[i]) > tolerance)
            return true;
    }
    return false;
}

// True when the pixel's later colour lies unchanged right beside it (two pixels at most): the ground came
// back where a mark was taken away, as where a digit of the time text was.
bool groundCameBack(const QImage& before, const QImage& after, int x, int y) {
    const QRgb colour = at(after, x, y);
    for (int ny = std::max(0, y - 2); ny <= std::min(after.height() - 1, y + 2); ++ny) {
        for (int nx = std::max(0, x - 2); nx <= std::min(after.width() - 1, x + 2); ++nx) {
            const QRgb ground = at(after, nx, ny);
            if (near(ground, colour) && near(ground, at(before, nx, ny)) && (nx != x || ny != y))
                return true;
        }
    }
    return false;
}

struct Cell {
    int count = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool visited = false;
};

struct Region {
    QRect box;
    int count;
};

} // namespace

std::optional<QList<QRect>> changedRegions(const QImage& before, const QImage& after) {
    if (before.isNull() || after.isNull() || before.size() != after.size() || before.format() != after.format())
        return std::nullopt;
    const QImage first = asRgb32(before);
    const QImage second = asRgb32(after);
    const int width = first.width();
    const int height = first.height();
    const int columns = (width + cellSize - 1) / cellSize;
    const int rows = (height + cellSize - 1) / cellSize;
    std::vector<Cell> cells(static_cast<size_t>(columns) * rows);
    std::vector<int> touched;
    const qint64 limit = static_cast<qint64>(anotherPicture * width * height);
    qint64 changed = 0;
    for (int y = 0; y < height; ++y) {
        const auto* lineFirst = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* lineSecond = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb a = lineFirst[x];
            const QRgb b = lineSecond[x];
            if (((a ^ b) & 0xFFFFFF) == 0 || !paintedAnew(a, b) || groundCameBack(first, second, x, y))
                continue;
            if (++changed > limit)
                return std::nullopt;
            const int index = (y / cellSize) * columns + x / cellSize;
            Cell& cell = cells[index];
            if (cell.count++ == 0) {
                cell.left = cell.right = x;
                cell.top = cell.bottom = y;
                touched.push_back(index);
                continue;
            }
            cell.left = std::min(cell.left, x);
            cell.right = std::max(cell.right, x);
            cell.bottom = y; // rows come in order
        }
    }

    // Cells that touch, also at a corner, make one region.
    QList<Region> regions;
    std::vector<int> pending;
    for (const int start : touched) {
        if (cells[start].visited)
            continue;
        cells[start].visited = true;
        pending.push_back(start);
        Region region{QRect(), 0};
        while (!pending.empty()) {
            const int index = pending.back();
            pending.pop_back();
            const Cell& cell = cells[index];
            region.box |= QRect(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom));
            region.count += cell.count;
            const int column = index % columns;
            const int row = index / columns;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = column + dx;
                    const int r = row + dy;
                    if (c < 0 || r < 0 || c >= columns || r >= rows)
                        continue;
                    Cell& next = cells[static_cast<size_t>(r) * columns + c];
                    if (next.count > 0 && !next.visited) {
                        next.visited = true;
                        pending.push_back(r * columns + c);
                    }
                }
            }
        }
        if (region.count >= fewestPixels)
            regions.append(region);
    }
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) {
        const qint64 areaA = static_cast<qint64>(a.box.width()) * a.box.height();
        const qint64 areaB = static_cast<qint64>(b.box.width()) * b.box.height();
        return areaA != areaB ? areaA > areaB : a.count > b.count;
    });
    QList<QRect> boxes;
    for (const Region& region : std::as_const(regions)) {
        if (boxes.size() == mostRegions)
            break;
        boxes.append(region.box);
    }
    return boxes;
}

void paintChangeRings(QPainter& painter, const QList<QRect>& regions, const QSize& pictureSize, const QRectF& target) {
    if (regions.isEmpty() || pictureSize.isEmpty())
        return;
    const double scaleX = target.width() / pictureSize.width();
    const double scaleY = target.height() / pictureSize.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const QRect& region : regions) {
        const QRectF shown(target.x() + region.x() * scaleX, target.y() + region.y() * scaleY, region.width() * scaleX,
                           region.height() * scaleY);
        // The ellipse through the corners of the region, with room to spare, and never so small that a
        // one-pixel dot hides its ring.
        const double radiusX = std::max(shown.width() / std::sqrt(2.0) + 5, 11.0);
        const double radiusY = std::max(shown.height() / std::sqrt(2.0) + 5, 11.0);
        painter.setPen(QPen(QColor(0, 0, 0, 220), 5));
        painter.drawEllipse(shown.center(), radiusX, radiusY);
        painter.setPen(QPen(QColor(0, 240, 255), 3));
        painter.drawEllipse(shown.center(), radiusX, radiusY);
    }
    painter.restore();
}

} // namespace velmora
