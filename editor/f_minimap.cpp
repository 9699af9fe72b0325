/*
 * Draws the mini-map and turns clicks on it into moves of the editor's source list. reload copies
 * the saved sources' rows from the object's source query into m_sources and takes the highlight
 * from the data module's current mark. setCurrentSource replaces only the highlight. Each paint of
 * PaintBox1, routed through eventFilter, recomputes the layout for the box's present size and
 * keeps it in m_last. pickAt hit-tests clicks against that kept layout, so a click before the
 * first painting does nothing. Showing and hiding the window are reported through shownChanged.
 */
#include "f_minimap.h"

#include "d_obj.h"
#include "u_appexception.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace aeris {
namespace {

using editor::MapShape;
using editor::MapSource;

MapSource fromMark(const obj::SourceMark& m)
{
    MapSource s;
    s.id = m.id;
    s.x1 = m.x1;
    s.y1 = m.y1;
    s.x2 = m.x2;
    s.y2 = m.y2;
    s.angle = m.angle;
    s.type = m.type;
    return s;
}

void drawSource(QPainter& p, const editor::MapView& view, const MapSource& s, bool highlighted)
{
    // A highlighted source is drawn filled red. Others have a grey pen and a lighter grey fill.
    // The None kind draws nothing.
    const MapShape shape = editor::shapeOf(view, s);
    const QColor pen = highlighted ? QColor(255, 0, 0) : QColor(128, 128, 128);
    const QColor fill = highlighted ? QColor(255, 0, 0) : QColor(192, 192, 192);
    p.setPen(pen);
    p.setBrush(fill);
    switch (shape.kind) {
    case MapShape::Circle: p.drawEllipse(shape.rect); break;
    // Normalizing keeps the rectangle drawable when the second corner lies left of or above the
    // first, which gives a negative width or height.
    case MapShape::Rectangle: p.drawRect(shape.rect.normalized()); break;
    case MapShape::Line: p.drawLine(shape.line); break;
    case MapShape::Polygon: p.drawPolygon(shape.quad.data(), int(shape.quad.size())); break;
    case MapShape::None: break;
    }
}

} // namespace

TFormMap::TFormMap(obj::TDataModuleObj& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormMap"));
    setWindowTitle(QStringLiteral("Міні-карта"));
    setWindowFlags(Qt::Tool);
    resize(151, 171);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMinimumSize(100, 100);
    QPalette yellow = Panel1->palette();
    yellow.setColor(QPalette::Window, QColor(249, 255, 203));
    Panel1->setPalette(yellow);
    Panel1->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel1);

    PaintBox1 = new QWidget(Panel1);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    // The filter lets this form paint the box and take its clicks without a subclass of the paint
    // widget.
    PaintBox1->installEventFilter(this);
    pl->addWidget(PaintBox1);
}

void TFormMap::reload(bool requery)
{
    // The list is cleared first, so it stays empty when the object's state is not open, while the
    // highlight below is still refreshed.
    m_sources.clear();
    db::Dataset& q = m_dm.IBQuerySrc;
    if (m_dm.StateOpen) {
        // A query that is already open is re-run only on requery; otherwise its rows are read as
        // they stand.
        if (!q.active()) q.open();
        else if (requery) q.reopen();
        // Column indexes are looked up once, so the loop below reads by position.
        const int site = q.field(QStringLiteral("SITE_ID")).index();
        const int id = q.field(QStringLiteral("EMISSRC_ID")).index();
        const int x1 = q.field(QStringLiteral("X1")).index();
        const int y1 = q.field(QStringLiteral("Y1")).index();
        const int x2 = q.field(QStringLiteral("X2")).index();
        const int y2 = q.field(QStringLiteral("Y2")).index();
        const int angle = q.field(QStringLiteral("ANGLE")).index();
        const int type = q.field(QStringLiteral("EMISSRC_TYPE")).index();
        m_sources.reserve(size_t(q.recordCount()));
        for (int r = 0; r < q.recordCount(); ++r) {
            MapSource s;
            s.site = q.valueAt(r, site).toInt();
            s.id = q.valueAt(r, id).toInt();
            const QVariant vx = q.valueAt(r, x1), vy = q.valueAt(r, y1);
            // A source counts as placed only when both X1 and Y1 are non-null. The null values
            // still convert to 0 in x1 and y1.
            s.placed = !vx.isNull() && !vy.isNull();
            s.x1 = vx.toDouble();
            s.y1 = vy.toDouble();
            s.x2 = q.valueAt(r, x2).toDouble();
            s.y2 = q.valueAt(r, y2).toDouble();
            // The stored angle is in degrees and the map works in radians; for example, 90 becomes
            // π/2.
            s.angle = q.valueAt(r, angle).toDouble() * M_PI / 180.0;
            s.type = q.valueAt(r, type).toInt();
            m_sources.push_back(s);
        }
    }
    m_current = fromMark(m_dm.currentSourceMark());
    PaintBox1->update();
}

void TFormMap::setCurrentSource(const obj::SourceMark& mark)
{
    m_current = fromMark(mark);
    PaintBox1->update();
}

void TFormMap::pickAt(QPoint at)
{
    // With no painting yet, or a painting with no layout, there is no view to map the pixel into.
    if (!m_last) return;
    const int i = editor::pickSource(m_last->view, m_sources, at);
    if (i < 0) return;
    db::Dataset& src = m_dm.IBQueryEmisSrc;
    if (!src.active()) return;
    // The editor's grids and detail lists follow the source list's current row.
    src.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {m_sources[size_t(i)].site, m_sources[size_t(i)].id});
}

void TFormMap::paintMap()
{
    QPainter p(PaintBox1);
    p.fillRect(PaintBox1->rect(), Qt::white);
    // The layout is rebuilt on every paint from the current box size and stored, so a later click
    // is mapped with exactly the view the user sees.
    m_last = editor::layoutMap(m_sources, PaintBox1->width(), PaintBox1->height());
    if (!m_last) return;
    const editor::MapLayout& l = *m_last;
    const QColor grey(187, 187, 187), blue(0, 0, 255);
    for (const editor::MapGridLine& c : l.columns) {
        p.setPen(c.axis ? blue : grey);
        p.drawLine(c.at, 0, c.at, PaintBox1->height());
    }
    for (const editor::MapGridLine& r : l.rows) {
        p.setPen(r.axis ? blue : grey);
        p.drawLine(0, r.at, PaintBox1->width(), r.at);
    }
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(p.font());
    // The ascent is added because drawText takes a baseline, which moves each label's top edge to
    // its layout point.
    for (const editor::MapLabel& label : l.labels) p.drawText(label.at + QPoint(0, fm.ascent()), label.text);
    for (const MapSource& s : m_sources) drawSource(p, l.view, s, false);
    // The current source is drawn last, over its own grey copy from the loop, so the red shape
    // stays on top.
    drawSource(p, l.view, m_current, true);
}

bool TFormMap::eventFilter(QObject* o, QEvent* e)
{
    if (o == PaintBox1) {
        if (e->type() == QEvent::Paint) {
            paintMap();
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            // Every press on the box is consumed, but only the left button picks a source.
            if (m->button() == Qt::LeftButton) guarded([&] { pickAt(m->position().toPoint()); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFormMap::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    emit shownChanged(true);
}

void TFormMap::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    emit shownChanged(false);
}

} // namespace aeris
