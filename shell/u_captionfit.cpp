#include "u_captionfit.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace aeris {
namespace {

// Watches one window's caption and showing.
class CaptionFit final : public QObject {
public:
    explicit CaptionFit(QWidget* window) : QObject(window), m_window(window) { fit(); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_window && (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::Show ||
                              e->type() == QEvent::FontChange))
            fit();
        return false;
    }

private:
    void fit()
    {
        const int need = captionWidth(m_window->windowTitle(), m_window);
        if (m_window->minimumWidth() < need) m_window->setMinimumWidth(need);
    }
    QWidget* m_window;
};

} // namespace

int captionWidth(const QString& caption, const QWidget* window)
{
    // Title bars use a bold face of the title font, at least as large as the window's own.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (window && window->font().pointSizeF() > font.pointSizeF()) font.setPointSizeF(window->font().pointSizeF());
    font.setBold(true);
    const QFontMetrics fm(font);
    // The icon, three title buttons and the frame take about six line heights.
    return fm.horizontalAdvance(caption) + 6 * fm.height() + 24;
}

void keepCaptionWhole(QWidget* window)
{
    auto* fit = new CaptionFit(window);
    window->installEventFilter(fit);
}

void keepCaptionWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // The box is as wide as its layout; a spacer of the caption's width holds it open.
    const int frame = box.contentsMargins().left() + box.contentsMargins().right() + grid->contentsMargins().left() +
                      grid->contentsMargins().right();
    const int need = captionWidth(box.windowTitle(), &box) - frame;
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void fitToolButton(QToolButton* button, int minWidth, int height)
{
    button->setFixedSize(std::max(minWidth, button->sizeHint().width()), height);
}

} // namespace aeris
