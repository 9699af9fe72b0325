/*
 * A tool dialog asks for a year. Ok runs the text through checkYear. On failure the user is told
 * through the message seam and the dialog stays open; on success the year is stored and the dialog
 * is accepted.
 */
#include "f_year.h"

#include "u_captionfit.h"
#include "u_yearcheck.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace aeris {

TFormYear::TFormYear(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Введіть рік..."));
    auto* layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ButtonOk = new QPushButton(QStringLiteral("Ок"), this);
    ButtonOk->setDefault(true);
    layout->addWidget(Edit1);
    layout->addWidget(ButtonOk);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormYear::okClick);
    // Callers give the window their own caption ("Оберіть базовий рік").
    keepCaptionWhole(this);
}

void TFormYear::okClick()
{
    const YearCheck c = checkYear(Edit1->text());
    if (!c.ok) {
        seams().messages->inform(c.message, c.caption, c.icon);
        return;
    }
    // The year is stored before done(), so it is in place by the time the dialog's exec() returns
    // Accepted.
    m_year = c.year;
    done(QDialog::Accepted);
}

} // namespace aeris
