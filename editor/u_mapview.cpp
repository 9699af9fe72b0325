/*
 * Fits the placed sources into a square of whole 50-metre cells, then derives pixel positions,
 * grid lines, corner labels, drawn shapes and click hits from it. layoutMap must run first: it
 * fills the MapView whose minimum corner and scales are used by toScreen, shapeOf and pickSource.
 * Only X1 and Y1 widen the extent.
 */
#include "u_mapview.h"

#include <algorithm>
#include <cmath>

namespace aeris::editor {
namespace {

constexpr double kCell = 50;   // metres between grid lines
constexpr double kMargin = 10; // metres around the outermost sources

int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The edge moved outward to the next whole cell; an edge exactly on 0 goes half a cell out.
double snapMin(double v) { return (std::trunc(std::trunc(v) / kCell) + (sign(v) - 1) / 2.0) * kCell; }
double snapMax(double v) { return (std::trunc(std::trunc(v) / kCell) + (sign(v) + 1) / 2.0) * kCell; }

QString whole(double v) { return QString::number(qint64(std::trunc(v))); }

// The projection is clamped to the segment's ends, so points beyond an end measure to it; a
// zero-length segment measures to a.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

} // namespace

QPoint MapView::toScreen(double x, double y) const
{
    // Truncation goes toward zero, so a point less than a pixel before the origin still lands on
    // 0.
    return QPoint(int(std::trunc((x - minX) * scaleX)), int(std::trunc((y - minY) * scaleY)));
}

std::optional<MapLayout> layoutMap(const std::vector<MapSource>& sources, int width, int height)
{
    // The first placed source seeds the bounds, so they do not start from 0 when every source lies
    // away from the origin.
    const auto first = std::find_if(sources.begin(), sources.end(), [](const MapSource& s) { return s.placed; });
    if (first == sources.end()) return std::nullopt;
    MapLayout out;
    MapView& v = out.view;
    v.minX = v.maxX = first->x1;
    v.minY = v.maxY = first->y1;
    for (const MapSource& s : sources) {
        if (!s.placed) continue;
        v.minX = std::min(v.minX, s.x1);
        v.maxX = std::max(v.maxX, s.x1);
        v.minY = std::min(v.minY, s.y1);
        v.maxY = std::max(v.maxY, s.y1);
    }
    // The margin comes before snapping: X from 37 to 120 widens to 27..130 and snaps to 0..150; Y
    // from -37 to 10 widens to -47..20 and snaps to -50..50.
    v.minX = snapMin(v.minX - kMargin);
    v.minY = snapMin(v.minY - kMargin);
    v.maxX = snapMax(v.maxX + kMargin);
    v.maxY = snapMax(v.maxY + kMargin);

    // The shorter side grows to the longer one, by whole cells, the odd cell at its far end.
    const double w = v.maxX - v.minX;
    const double h = v.maxY - v.minY;
    // In that example k is 1 and half is 0, so maxY grows to 100 and the side is 150; half and k −
    // half always add up to k, so the grown side equals the longer one.
    if (w < h) {
        out.side = h;
        const double k = (h - w) / kCell;
        const double half = std::trunc(k / 2);
        v.maxX += (k - half) * kCell;
        v.minX -= half * kCell;
    } else {
        out.side = w;
        const double k = (w - h) / kCell;
        const double half = std::trunc(k / 2);
        v.maxY += (k - half) * kCell;
        v.minY -= half * kCell;
    }
    // Cells stretch when the paint area is not square, since the two scales then differ.
    v.scaleX = width / out.side;
    v.scaleY = height / out.side;

    const int lines = int(std::trunc(out.side / kCell)) + 1;
    for (int j = 0; j <= lines; ++j) {
        const double metres = j * kCell;
        // axis holds only where a multiple of 50 metres from the minimum truncates to coordinate
        // 0, so a minimum of -25 or 100 marks no axis.
        out.columns.push_back({int(std::trunc(metres * v.scaleX)), std::trunc(metres + v.minX) == 0});
        out.rows.push_back({int(std::trunc(metres * v.scaleY)), std::trunc(metres + v.minY) == 0});
    }
    // The max labels are placed from the right and bottom edges of the paint area, the min ones at
    // fixed offsets from its top left.
    out.labels = {MapLabel{QPoint(10, 2), whole(v.minX)}, MapLabel{QPoint(2, 15), whole(v.minY)},
                  MapLabel{QPoint(width - 30, 2), whole(v.maxX)}, MapLabel{QPoint(2, height - 20), whole(v.maxY)}};
    return out;
}

MapShape shapeOf(const MapView& view, const MapSource& s)
{
    MapShape out;
    if (s.id == 0 || !s.placed) return out;
    const QPoint at = view.toScreen(s.x1, s.y1);
    switch (s.type) {
    case 0:
        out.kind = MapShape::Circle;
        // A QRect built from two points includes both, so the dot is 7 pixels square.
        out.rect = QRect(at - QPoint(3, 3), at + QPoint(3, 3));
        break;
    case 1:
        out.kind = MapShape::Rectangle;
        // X2 and Y2 are sizes here, centred on the first point.
        out.rect = QRect(view.toScreen(s.x1 - s.x2 / 2, s.y1 - s.y2 / 2), view.toScreen(s.x1 + s.x2 / 2, s.y1 + s.y2 / 2));
        break;
    case 2:
        out.kind = MapShape::Line;
        // Here X2 and Y2 are the far end of the line.
        out.line = QLine(at, view.toScreen(s.x2, s.y2));
        break;
    case 3: {
        out.kind = MapShape::Polygon;
        // Each corner of the X2 by Y2 box is rotated by the angle about the first point, the
        // corners in drawing order.
        const double c = std::cos(s.angle), sn = std::sin(s.angle);
        const std::array<QPointF, 4> corners = {QPointF(s.x2 / 2, s.y2 / 2), QPointF(-s.x2 / 2, s.y2 / 2),
                                                QPointF(-s.x2 / 2, -s.y2 / 2), QPointF(s.x2 / 2, -s.y2 / 2)};
        for (size_t i = 0; i < corners.size(); ++i) {
            const double dx = corners[i].x(), dy = corners[i].y();
            out.quad[i] = view.toScreen(s.x1 + dx * c - dy * sn, s.y1 + dx * sn + dy * c);
        }
        break;
    }
    default: break;
    }
    return out;
}

int pickSource(const MapView& view, const std::vector<MapSource>& sources, QPoint at)
{
    // Where sources overlap, the one stored earliest wins.
    for (size_t i = 0; i < sources.size(); ++i) {
        const MapSource& s = sources[i];
        if (s.id == 0 || !s.placed) continue;
        const QPoint p = view.toScreen(s.x1, s.y1);
        const int dx = std::abs(at.x() - p.x()), dy = std::abs(at.y() - p.y());
        bool hit = false;
        switch (s.type) {
        case 0: hit = dx < 3 && dy < 3; break;
        // A 20-metre X2 at 2 pixels per metre takes clicks up to 19 pixels either side of the
        // centre.
        case 1: hit = dx < s.x2 * view.scaleX / 2 && dy < s.y2 * view.scaleY / 2; break;
        case 2: hit = distanceToSegment(QPointF(at), QPointF(p), QPointF(view.toScreen(s.x2, s.y2))) < 3; break;
        // Only a small box around the first point counts, not the rotated outline.
        case 3: hit = dx < 3 && dy < 5; break;
        default: break;
        }
        if (hit) return int(i);
    }
    return -1;
}

} // namespace aeris::editor
