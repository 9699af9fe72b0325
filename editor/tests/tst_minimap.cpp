/*
 * Tests the mini map in two layers. Pure functions are checked against fixed data: layoutMap for
 * the extent, grid lines and edge labels; shapeOf for how a source is drawn; pickSource for which
 * source a pixel hits. The map window is then checked inside the editor through the MapWindow
 * fixture, which writes sources, opens the map and samples painted pixels. Colours show state: the
 * editor's current source is red and other drawn sources silver, on white. Every pixel reading
 * repaints, so it reflects the editor's position at that moment.
 */
#include "d_obj.h"
#include "f_emisstab.h"
#include "f_minimap.h"
#include "u_datagrid.h"
#include "u_editorwindow.h"
#include "u_mapview.h"
#include "u_testregistry.h"

#include <QImage>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <numbers>

using namespace aeris;
using editor::MapSource;
using editor::MapView;

namespace {

using Sources = std::vector<MapSource>;

// Builds a placed source on site 1. Only the first point (x, y) is always used; x2, y2 and angle
// matter only for the shape types that read them.
MapSource at(double x, double y, int id = 1, int type = 0, double x2 = 0, double y2 = 0, double angle = 0)
{
    MapSource s;
    s.site = 1;
    s.id = id;
    s.x1 = x;
    s.y1 = y;
    s.x2 = x2;
    s.y2 = y2;
    s.angle = angle;
    s.type = type;
    return s;
}

MapSource unplaced(double x, double y)
{
    // Keeps the coordinates but clears placed, so layout and picking must ignore the values.
    MapSource s = at(x, y);
    s.placed = false;
    return s;
}

// Two pixels a metre, origin at the top left.
const MapView kView{0, 100, 0, 100, 2, 2};

} // namespace

// Lets QTest carry these types as data-table columns.
Q_DECLARE_METATYPE(Sources)
Q_DECLARE_METATYPE(QList<QPoint>)

class TestMapView : public QObject {
    Q_OBJECT
private slots:
    void extent_data();
    void extent();
    void gridAndLabels_data();
    void gridAndLabels();
    void nothingPlacedGivesNoLayout();
    void shapes_data();
    void shapes();
    void picking_data();
    void picking();
};

void TestMapView::extent_data()
{
    QTest::addColumn<Sources>("sources");
    QTest::addColumn<double>("minX");
    QTest::addColumn<double>("maxX");
    QTest::addColumn<double>("minY");
    QTest::addColumn<double>("maxY");
    QTest::addColumn<double>("side");
    // One source at (120, 80) gives x 100 to 150 and y 50 to 100: a square 50 m on each side.
    // Scales are 200/50 = 4 across and 100/50 = 2 down.
    QTest::newRow("one source") << Sources{at(120, 80)} << 100.0 << 150.0 << 50.0 << 100.0 << 50.0;
    QTest::newRow("wider than tall: Y grows, the odd cell below")
        << Sources{at(-30, 0), at(430, 100), at(200, 50)} << -50.0 << 450.0 << -200.0 << 300.0 << 500.0;
    QTest::newRow("taller than wide: X grows") << Sources{at(0, -30), at(100, 430)} << -200.0 << 300.0 << -50.0 << 450.0 << 500.0;
    // The second point (900, 900) of a linear source leaves the extent unchanged.
    QTest::newRow("only the first point counts") << Sources{at(120, 80, 1, 2, 900, 900)} << 100.0 << 150.0 << 50.0 << 100.0 << 50.0;
    QTest::newRow("far from the origin")
        << Sources{at(150000, 150020), at(150100, 150000)} << 149950.0 << 150150.0 << 149900.0 << 150100.0 << 200.0;
    QTest::newRow("sources without coordinates are skipped")
        << Sources{unplaced(-5000, 9000), at(120, 80), unplaced(0, 0)} << 100.0 << 150.0 << 50.0 << 100.0 << 50.0;
    // The point (10, -10) puts an edge on 0, so the extent gains half a 50 m cell on that side: x
    // -25 to 50, y -50 to 25, a side of 75.
    QTest::newRow("an edge exactly on 0 goes half a cell out")
        << Sources{at(10, -10)} << -25.0 << 50.0 << -50.0 << 25.0 << 75.0;
    QTest::newRow("negative coordinates") << Sources{at(-120, -80)} << -150.0 << -100.0 << -100.0 << -50.0 << 50.0;
}

void TestMapView::extent()
{
    QFETCH(Sources, sources);
    QFETCH(double, minX);
    QFETCH(double, maxX);
    QFETCH(double, minY);
    QFETCH(double, maxY);
    QFETCH(double, side);
    const auto layout = editor::layoutMap(sources, 200, 100);
    QVERIFY(layout);
    const MapView& v = layout->view;
    QCOMPARE(v.minX, minX);
    QCOMPARE(v.maxX, maxX);
    QCOMPARE(v.minY, minY);
    QCOMPARE(v.maxY, maxY);
    QCOMPARE(layout->side, side);
    // Each scale fits the square side to its own pixel dimension, so the two scales differ when
    // the paint area is not square.
    QCOMPARE(v.scaleX, 200 / side);
    QCOMPARE(v.scaleY, 100 / side);
}

void TestMapView::gridAndLabels_data()
{
    QTest::addColumn<Sources>("sources");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("columns"); // the vertical lines; the horizontal ones at the same places
    QTest::addColumn<int>("axisColumn");     // -1 when the line of X = 0 is off the map
    QTest::addColumn<int>("axisRow");
    QTest::addColumn<QStringList>("labels"); // min X, min Y, max X, max Y
    // A 50 m side at 100 px gives 2 px a metre, so 50 m cells fall every 100 px. The line at 200
    // lies beyond the area, and no line is at X = 0 or Y = 0.
    QTest::newRow("one source") << Sources{at(120, 80)} << 100 << QList<int>{0, 100, 200} << -1 << -1
                                << QStringList{"100", "50", "150", "100"};
    QTest::newRow("the axes of 0 in blue")
        << Sources{at(-30, 0), at(430, 100)} << 500 << QList<int>{0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550} << 50
        << 200 << QStringList{"-50", "-200", "450", "300"};
    QTest::newRow("a half cell at 0 moves the X axis off the lines")
        << Sources{at(10, -10)} << 150 << QList<int>{0, 100, 200} << -1 << 100 << QStringList{"-25", "-50", "50", "25"};
}

void TestMapView::gridAndLabels()
{
    QFETCH(Sources, sources);
    QFETCH(int, size);
    QFETCH(QList<int>, columns);
    QFETCH(int, axisColumn);
    QFETCH(int, axisRow);
    QFETCH(QStringList, labels);
    const auto layout = editor::layoutMap(sources, size, size);
    QVERIFY(layout);
    QList<int> at, axesX, axesY;
    for (const editor::MapGridLine& c : layout->columns) {
        at << c.at;
        if (c.axis) axesX << c.at;
    }
    QCOMPARE(at, columns);
    for (const editor::MapGridLine& r : layout->rows)
        if (r.axis) axesY << r.at;
    QCOMPARE(axesX, axisColumn < 0 ? QList<int>{} : QList<int>{axisColumn});
    QCOMPARE(axesY, axisRow < 0 ? QList<int>{} : QList<int>{axisRow});
    QStringList texts;
    for (const editor::MapLabel& l : layout->labels) texts << l.text;
    QCOMPARE(texts, labels);
    // The maxima stand at the right and the bottom edges.
    QCOMPARE(layout->labels[2].at, QPoint(size - 30, 2));
    QCOMPARE(layout->labels[3].at, QPoint(2, size - 20));
}

void TestMapView::nothingPlacedGivesNoLayout()
{
    // With nothing placed there is no layout at all, not an empty one, so callers must check for
    // null.
    QVERIFY(!editor::layoutMap({}, 100, 100));
    QVERIFY(!editor::layoutMap({unplaced(10, 10), unplaced(20, 20)}, 100, 100));
}

void TestMapView::shapes_data()
{
    QTest::addColumn<MapSource>("source");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QPoint>>("points"); // rectangle corners, line ends or the four corners
    // (10, 20) lands at (20, 40) in kView and is drawn as a 6 px square circle around it.
    QTest::newRow("point") << at(10, 20) << int(editor::MapShape::Circle) << QList<QPoint>{{17, 37}, {23, 43}};
    // Type 1 is centred on the first point, (100, 100). The second point gives width 20 m and
    // height 10 m, that is ±20 px and ±10 px.
    QTest::newRow("rectangular: centred on the first point")
        << at(50, 50, 1, 1, 20, 10) << int(editor::MapShape::Rectangle) << QList<QPoint>{{80, 90}, {120, 110}};
    // Type 2 joins (10, 10) and (30, 40), which land at (20, 20) and (60, 80).
    QTest::newRow("linear: to the second point") << at(10, 10, 1, 2, 30, 40) << int(editor::MapShape::Line)
                                                 << QList<QPoint>{{20, 20}, {60, 80}};
    // Type 3 has the same size as the rectangle, but as four corners in this order, so the angle
    // can turn it.
    QTest::newRow("area, not turned") << at(50, 50, 1, 3, 20, 10) << int(editor::MapShape::Polygon)
                                      << QList<QPoint>{{120, 110}, {80, 110}, {80, 90}, {120, 90}};
    // A quarter turn swaps the half-sizes, giving ±10 px across and ±20 px down, with the corners
    // rotated in order.
    QTest::newRow("area turned a quarter") << at(50, 50, 1, 3, 20, 10, std::numbers::pi / 2) << int(editor::MapShape::Polygon)
                                           << QList<QPoint>{{90, 120}, {90, 80}, {110, 80}, {110, 120}};
    // A source numbered 0 and an unknown type are both left undrawn.
    QTest::newRow("number 0") << at(10, 20, 0) << int(editor::MapShape::None) << QList<QPoint>{};
    QTest::newRow("unknown type") << at(10, 20, 1, 7) << int(editor::MapShape::None) << QList<QPoint>{};
}

void TestMapView::shapes()
{
    QFETCH(MapSource, source);
    QFETCH(int, kind);
    QFETCH(QList<QPoint>, points);
    const editor::MapShape shape = editor::shapeOf(kView, source);
    QCOMPARE(int(shape.kind), kind);
    QList<QPoint> got;
    switch (shape.kind) {
    case editor::MapShape::Circle:
    case editor::MapShape::Rectangle: got = {shape.rect.topLeft(), shape.rect.bottomRight()}; break;
    case editor::MapShape::Line: got = {shape.line.p1(), shape.line.p2()}; break;
    case editor::MapShape::Polygon: got = QList<QPoint>(shape.quad.begin(), shape.quad.end()); break;
    case editor::MapShape::None: break;
    }
    QCOMPARE(got, points);
}

void TestMapView::picking_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("picked");
    // (21, 22) lies inside the point's 3 px radius around (20, 20). (23, 20) is already on the
    // edge and misses.
    QTest::newRow("point") << QPoint(21, 22) << 0;
    QTest::newRow("beside the point") << QPoint(23, 20) << -1;
    // The rectangle covers x 80 to 120 and y 30 to 50, so (118, 48) hits and (121, 40) misses.
    QTest::newRow("inside the rectangle") << QPoint(118, 48) << 1;
    QTest::newRow("just outside the rectangle") << QPoint(121, 40) << -1;
    // (100, 40) is inside the rectangle at index 1 and on the point at index 7. The lower index
    // wins.
    QTest::newRow("the first hit wins") << QPoint(100, 40) << 1;
    // An area is picked only near its centre (160, 160): 4 px off hits, 6 px off misses.
    QTest::newRow("area centre") << QPoint(161, 164) << 2;
    QTest::newRow("inside the area, off its centre") << QPoint(160, 166) << -1;
    // Lines are hit within a couple of pixels across, but not past their ends.
    QTest::newRow("horizontal line") << QPoint(50, 122) << 3;
    QTest::newRow("past the line's end") << QPoint(85, 120) << -1;
    QTest::newRow("vertical line") << QPoint(178, 50) << 4;
    QTest::newRow("number 0") << QPoint(60, 60) << -1;
    QTest::newRow("without coordinates") << QPoint(0, 0) << -1;
    QTest::newRow("empty ground") << QPoint(5, 190) << -1;
}

void TestMapView::picking()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, picked);
    const Sources sources{
        at(10, 10, 1),                 // point at (20, 20)
        at(50, 20, 2, 1, 20, 10),      // rectangle centred at (100, 40), 20 × 10 pixels either side
        at(80, 80, 3, 3, 40, 40),      // area centred at (160, 160)
        at(10, 60, 4, 2, 40, 60),      // horizontal line (20, 120)-(80, 120)
        at(90, 10, 5, 2, 90, 40),      // vertical line (180, 20)-(180, 80)
        at(30, 30, 0),                 // number 0 at (60, 60)
        unplaced(0, 0),
        at(50, 20, 6),                 // a point under the rectangle's centre
    };
    // The result is the index into sources, or -1 when nothing is hit.
    QCOMPARE(editor::pickSource(kView, sources, pixel), picked);
}

// ---- the window -------------------------------------------------------------------------------

namespace {

const QColor kRed(255, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);

struct MapWindow : test::Window {
    // The map form is created with the editor form and stays hidden until its button is pressed.
    TFormMap& map = form->formMap();

    // Sources at these first points on site 1, numbered from 1, saved and shown in the editor.
    void addSources(const QList<QPointF>& points)
    {
        // One site, then sources numbered 1 upward of type 0 at the given points. The reopen makes
        // the editor and map read them.
        exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
        for (int i = 0; i < points.size(); ++i)
            exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_TYPE, X1, Y1) values (1, %1, 0, %2, %3)")
                     .arg(i + 1)
                     .arg(points[i].x())
                     .arg(points[i].y()));
        form->logic().ReopenObjectData();
    }
    void openMap()
    {
        // The button toggles the map, so it is pressed only when the map is hidden.
        if (!map.isVisible()) form->SpeedButtonMap->click();
    }
    // The paint area as it is painted now, and where a point in metres lands on it.
    QImage paint() { return map.PaintBox1->grab().toImage(); }
    // Uses the view of the last layout drawn, so it only works once the map has painted at least
    // one placed source.
    QPoint pixelOf(double x, double y) const { return map.lastLayout()->view.toScreen(x, y); }
    QColor colourAt(double x, double y)
    {
        const QImage image = paint();
        // Each reading repaints, so it reflects the editor's current row at the time of the call.
        return image.pixelColor(pixelOf(x, y));
    }
    // Reads the source number of the editor's current row.
    int currentSource() { return dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].asInteger(); }
};

} // namespace

class TestMiniMap : public QObject {
    Q_OBJECT
private slots:
    void buttonShowsAndClosesTheMap();
    void noSourcesLeaveItBlank();
    void clickAndHighlightFollowTheEditor();
    void sourcesAppearOnceSavedOrReopened();
};

void TestMiniMap::buttonShowsAndClosesTheMap()
{
    MapWindow w;
    QToolButton* button = w.form->SpeedButtonMap;
    QVERIFY(button->isEnabled());
    QVERIFY(!w.map.isVisible());
    button->click();
    QVERIFY(w.map.isVisible());
    // The map is its own top-level window, and the editor's button shows it as checked.
    QVERIFY(w.map.isWindow());
    QVERIFY(button->isChecked());
    // Over the lower left corner of the grids.
    const QRect panel(w.form->Panel1->mapToGlobal(QPoint(0, 0)), w.form->Panel1->size());
    const QRect frame = w.map.frameGeometry();
    // The map frame lands within 20 px of the lower left corner of Panel1, in global coordinates.
    QVERIFY2(frame.left() >= panel.left() && frame.left() < panel.left() + 20, qPrintable(QString::number(frame.left())));
    QVERIFY(frame.bottom() <= panel.bottom() && frame.bottom() > panel.bottom() - 20);
    button->click();
    QVERIFY(!w.map.isVisible());
    QVERIFY(!button->isChecked());
    // Closed by its own caption button, it releases the editor's button too.
    button->click();
    // Closing the map window itself unchecks the editor's button and clears dm's visibility flag.
    w.map.close();
    QVERIFY(!button->isChecked());
    QVERIFY(!w.dm.miniMapVisible());
    // The editor going away takes the map with it.
    button->click();
    QVERIFY(w.dm.miniMapVisible());
    // Hiding the editor also hides the map.
    w.form->hide();
    QVERIFY(!w.map.isVisible());
}

void TestMiniMap::noSourcesLeaveItBlank()
{
    MapWindow w;
    // A source without coordinates gives the map nothing to place.
    w.exec(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
    // The source has no X1 and Y1, so nothing can be placed.
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_TYPE) values (1, 1, 0)"));
    w.form->logic().ReopenObjectData();
    w.openMap();
    const QImage image = w.paint();
    QVERIFY(!image.isNull());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kWhite) QFAIL(qPrintable(QStringLiteral("a mark at %1, %2").arg(x).arg(y)));
    QVERIFY(!w.map.lastLayout());
    // A click on the blank map changes nothing.
    QTest::mouseClick(w.map.PaintBox1, Qt::LeftButton, {}, QPoint(50, 50));
    // The click changes nothing: source 1, the first row, stays current.
    QCOMPARE(w.currentSource(), 1);
}

void TestMiniMap::clickAndHighlightFollowTheEditor()
{
    MapWindow w;
    w.addSources({{120, 80}, {200, 150}, {160, 60}});
    w.openMap();
    QCOMPARE(w.currentSource(), 1);
    // The current source is drawn in red; the others in silver.
    QCOMPARE(w.colourAt(120, 80), kRed);
    QCOMPARE(w.colourAt(200, 150), kSilver);

    // A click on the second source makes it the editor's current source; its grid follows.
    QTest::mouseClick(w.map.PaintBox1, Qt::LeftButton, {}, w.pixelOf(200, 150) + QPoint(1, 1));
    QCOMPARE(w.currentSource(), 2);
    // The sources grid moves with the dataset to the second row (index 1).
    QCOMPARE(w.form->DBGridEmisSrc->currentIndex().row(), 1);
    QCOMPARE(w.colourAt(200, 150), kRed);
    QCOMPARE(w.colourAt(120, 80), kSilver);

    // Moving in the editor moves the highlight.
    w.dm.IBQueryEmisSrc.last();
    QCOMPARE(w.colourAt(160, 60), kRed);
    QCOMPARE(w.colourAt(200, 150), kSilver);

    // A click beside every source leaves the editor where it is.
    QTest::mouseClick(w.map.PaintBox1, Qt::LeftButton, {}, w.pixelOf(120, 150));
    QCOMPARE(w.currentSource(), 3);
}

void TestMiniMap::sourcesAppearOnceSavedOrReopened()
{
    MapWindow w;
    w.addSources({{120, 80}, {200, 150}});
    w.openMap();
    QCOMPARE(w.map.sources().size(), size_t(2));

    // A new source inside the drawn extent, typed in and not saved, is not on the map (leaving
    // its row would save it).
    db::Dataset& src = w.dm.IBQueryEmisSrc;
    // The new row is posted but only pending, and the map reads only stored sources.
    src.append();
    src[QStringLiteral("SITE_ID")].setValue(1);
    src[QStringLiteral("EMISSRC_ID")].setValue(3);
    src[QStringLiteral("EMISSRC_TYPE")].setValue(0);
    src[QStringLiteral("X1")].setValue(150.0);
    src[QStringLiteral("Y1")].setValue(120.0);
    src.post();
    QVERIFY(src.updatesPending());
    QCOMPARE(w.map.sources().size(), size_t(2));
    // The point lies inside the drawn extent but is neither silver nor red, so it is not drawn.
    QVERIFY(w.colourAt(150, 120) != kSilver);

    // Saved, it is one of them, drawn in silver once the editor moves on.
    w.form->SpeedButtonSaveClick();
    QVERIFY(!src.updatesPending());
    QCOMPARE(w.map.sources().size(), size_t(3));
    src.first();
    QCOMPARE(w.colourAt(150, 120), kSilver);

    // A source written while the map is closed is there when it opens again; one written
    // while it is open appears when the data reopens.
    w.form->SpeedButtonMap->click();
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_TYPE, X1, Y1) values (1, 4, 0, 180, 100)"));
    w.openMap();
    QCOMPARE(w.colourAt(180, 100), kSilver);
    w.exec(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_TYPE, X1, Y1) values (1, 5, 0, 130, 170)"));
    // While the map is open, a source written directly is not seen until the editor's data
    // reopens.
    QVERIFY(w.colourAt(130, 170) != kSilver);
    w.form->logic().ReopenObjectData();
    QCOMPARE(w.colourAt(130, 170), kSilver);
}

AERIS_TEST(TestMapView)
AERIS_TEST(TestMiniMap)

#include "tst_minimap.moc"
