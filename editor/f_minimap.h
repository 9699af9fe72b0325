#pragma once
// "Міні-карта": a small tool window beside the emission editor that draws the object's saved
// sources on a grid of 50-metre cells, with the editor's current source in red. A click on a
// source makes it the editor's current source. The window only keeps the sources and the
// highlighted one and asks for a repaint; all drawing happens when the paint area is painted,
// and a click is placed with the view of that last painting.

#include "u_mapview.h"

#include <QWidget>
#include <optional>
#include <vector>

class QFrame;

namespace aeris {

namespace obj {
class TDataModuleObj;
struct SourceMark;
} // namespace obj

class TFormMap : public QWidget {
    Q_OBJECT
public:
    explicit TFormMap(obj::TDataModuleObj& dm, QWidget* parent = nullptr);

    // The saved sources read again: `requery` asks the database (after a save), otherwise the
    // rows already read are taken (after the data reopened). The highlight is taken from the
    // editor's current row.
    void reload(bool requery);
    // The editor's current source moved.
    void setCurrentSource(const obj::SourceMark& mark);
    // A click on the paint area at this pixel.
    void pickAt(QPoint at);

    const std::vector<editor::MapSource>& sources() const { return m_sources; }
    const editor::MapSource& currentSource() const { return m_current; }
    // The layout of the last painting; none before it or when nothing was drawn.
    const std::optional<editor::MapLayout>& lastLayout() const { return m_last; }

    QFrame* Panel1 = nullptr;
    QWidget* PaintBox1 = nullptr;

signals:
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void paintMap();

    obj::TDataModuleObj& m_dm;
    std::vector<editor::MapSource> m_sources;
    editor::MapSource m_current;
    std::optional<editor::MapLayout> m_last;
};

} // namespace aeris
