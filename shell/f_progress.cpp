/*
 * A small tool dialog that stays on top and shows a line of text over a progress bar. Each step
 * moves the bar on by one, wraps back past 100, and lets pending events run so the window repaints
 * while the caller keeps working.
 */
#include "f_progress.h"

#include "u_captionfit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace aeris {

TFormProgress::TFormProgress(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Зачекайте, будь-ласка ..."));
    auto* layout = new QVBoxLayout(this);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setMinimumWidth(360);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(LabelInfo);
    layout->addWidget(ProgressBar);
    keepCaptionWhole(this);
}

void TFormProgress::clearText() { LabelInfo->clear(); }

void TFormProgress::step(const QString& text)
{
    // Wrapping keeps the bar moving for any number of steps. At 100 it is reset to 0, and the next
    // line makes it 1.
    if (ProgressBar->value() >= 100) ProgressBar->setValue(0);
    ProgressBar->setValue(ProgressBar->value() + 1);
    LabelInfo->setText(text);
    QCoreApplication::processEvents();
}

} // namespace aeris
