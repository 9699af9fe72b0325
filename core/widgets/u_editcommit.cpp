/*
 * One application-wide event filter, created once and owned by the application object, writes
 * pending in-place edits into their models before anything else reacts. A mouse press commits the
 * window's open editors except the one clicked into. Shift+Enter inside an editor commits it and
 * then replays the key to its view. commitOpenEditors serves both the filter and direct callers.
 */
#include "u_editcommit.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace aeris {
namespace {

// The open in-place editor of a view, if any: the widget of its current index.
QWidget* openEditor(QAbstractItemView* view)
{
    // An index widget that is hidden does not count as an open editor.
    QWidget* editor = view->indexWidget(view->currentIndex());
    return editor && editor->isVisible() ? editor : nullptr;
}

bool writeAndClose(QAbstractItemView* view, QWidget* editor)
{
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
    // With no delegate nothing is written and the editor stays open.
    if (!delegate) return false;
    // The delegate's own signals: the view writes the text through the delegate and closes.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

class EditCommitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Mouse presses are never consumed; the click goes on after the commit.
            commitOpenEditors(w, w);
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool shiftEnter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ShiftModifier);
            if (!shiftEnter) return false;
            // The editor's text first, then the view handles the keys as if it had the focus.
            for (QWidget* p = w; p; p = p->parentWidget()) {
                auto* view = qobject_cast<QAbstractItemView*>(p);
                if (!view) continue;
                QWidget* editor = openEditor(view);
                // The nearest item view above the focused widget decides: unless its open editor
                // is that widget or contains it, the key passes on.
                if (!editor || (editor != w && !editor->isAncestorOf(w))) return false;
                QPointer<QAbstractItemView> guard(view);
                writeAndClose(view, editor);
                // The key is replayed only to a view that still exists after the write.
                if (guard) {
                    QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                    QCoreApplication::sendEvent(view, &again);
                }
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }
};

} // namespace

void installEditCommitter()
{
    // A QPointer, so if the filter is ever destroyed, a later call can install it again.
    static QPointer<EditCommitter> installed;
    if (installed || !qApp) return;
    installed = new EditCommitter(qApp);
    qApp->installEventFilter(installed);
}

void commitOpenEditors(QWidget* w, QWidget* except)
{
    if (!w) return;
    QWidget* top = w->window();
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
        QWidget* editor = openEditor(view);
        if (!editor) continue;
        if (except && (editor == except || editor->isAncestorOf(except))) continue;
        writeAndClose(view, editor);
    }
}

} // namespace aeris
