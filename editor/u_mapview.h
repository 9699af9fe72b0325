#pragma once
// The geometry of the source mini-map, without widgets: how the saved sources of the object are
// fitted into a square of whole 50-metre cells, where each source lands in pixels, what the
// grid and the corner labels are, and which source a click falls on.
//
// Invariants: the fitted extent is square in metres (both sides the same multiple of 50, or of
// 25 where an edge lay exactly on 0); the smallest Y is at the top (rows grow downward); only
// the first point (X1, Y1) of a source decides the extent. Sources without X1 or Y1 have no
// place on the map: they are neither fitted, drawn nor picked. Nothing here fails: no placed
// sources simply give no layout.

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace aeris::editor {

// A source as the map knows it; the angle in radians.
struct MapSource {
    int site = 0;
    int id = 0; // the source's number; 0 is drawn as nothing
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, angle = 0;
    int type = 0; // 0 point, 1 rectangular, 2 linear, 3 area
    bool placed = true; // X1 and Y1 are known
};

// Metres to pixels.
struct MapView {
    double minX = 0, maxX = 0, minY = 0, maxY = 0; // metres
    double scaleX = 0, scaleY = 0;                 // pixels per metre
    QPoint toScreen(double x, double y) const;
};

struct MapGridLine {
    int at = 0;        // the column of a vertical line, the row of a horizontal one
    bool axis = false; // the line of coordinate 0
};

struct MapLabel {
    QPoint at; // the top left of the text
    QString text;
};

struct MapLayout {
    MapView view;
    double side = 0; // metres
    std::vector<MapGridLine> columns, rows;
    std::array<MapLabel, 4> labels; // min X, min Y, max X, max Y
};

// The layout of the sources on a paint area of width × height pixels; none without a placed source.
std::optional<MapLayout> layoutMap(const std::vector<MapSource>& sources, int width, int height);

// How a source is drawn.
struct MapShape {
    enum Kind { None, Circle, Rectangle, Line, Polygon } kind = None;
    QRect rect;                  // Circle (its bounding box) and Rectangle, corner to corner
    QLine line;                  // Line
    std::array<QPoint, 4> quad{}; // Polygon
};
MapShape shapeOf(const MapView& view, const MapSource& source);

// The index of the first source under the pixel, -1 when none is.
int pickSource(const MapView& view, const std::vector<MapSource>& sources, QPoint at);

} // namespace aeris::editor
