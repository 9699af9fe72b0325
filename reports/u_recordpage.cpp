/*
 * Binds a form of line edits, one per dataset field, to the single row of a report dataset. Values
 * go from the dataset to the boxes in showValues, which runs on the dataset's reset and state
 * changes, and back in takeValue when a box finishes editing. m_filling keeps each direction from
 * triggering the other. The subclass adds its fields and calls showPage to open the data. It also
 * supplies saveRecord and printRecord, which the save button, the print button and hiding reach
 * only after every box has been written into the row.
 */
#include "u_recordpage.h"

#include "u_appexception.h"
#include "u_dataset.h"
#include "u_toolbutton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace aeris::reports {
RecordPage::RecordPage(db::Dataset& ds, int kind, const QString& head, const QString& title, QWidget* parent)
    : QWidget(parent), m_ds(ds), m_kind(kind)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LabelHead = makeTitleLabel(this, head, 12);
    top->addWidget(LabelHead);
    SpeedButtonSave = makeToolButton(this, "SpeedButtonSave", "Зберегти", QStyle::SP_DialogSaveButton);
    SpeedButtonPrint = makeToolButton(this, "SpeedButtonPrint", "Друкована версія", QStyle::SP_FileDialogDetailedView);
    top->addWidget(SpeedButtonSave);
    top->addWidget(SpeedButtonPrint);
    top->addStretch(1);
    layout->addLayout(top);
    if (!title.isEmpty()) {
        LabelTitle = makeTitleLabel(this, title, 10);
        layout->addWidget(LabelTitle);
    }
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(m_form);
    layout->addStretch(1);

    connect(SpeedButtonSave, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonSaveClick(); }); });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonPrintClick(); }); });
    for (auto signal : {&db::Dataset::reset, &db::Dataset::stateChanged}) connect(&m_ds, signal, this, [this] { showValues(); });
}

void RecordPage::addField(const char* field, const char* label)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
    box->setMaxLength(255);
    m_form->addRow(QString::fromUtf8(label), box);
    m_edits.emplace_back(QString::fromLatin1(field), box);
    connect(box, &QLineEdit::editingFinished, this, [this, box] { guarded([&] { takeValue(box); }); });
}

void RecordPage::addSection(const char* label) { m_form->addRow(makeTitleLabel(this, QString::fromUtf8(label), 10)); }

QLineEdit* RecordPage::edit(const QString& field) const
{
    for (const auto& [name, box] : m_edits)
        if (name == field) return box;
    return nullptr;
}

void RecordPage::showPage()
{
    m_ds.close();
    // With the default callback, which returns false, the dataset stays closed and showValues
    // disables and empties every box.
    if (openModuleDatabase(m_kind)) m_ds.open();
    m_shown = true;
    showValues();
}

void RecordPage::showValues()
{
    if (m_filling) return;
    m_filling = true;
    for (const auto& [field, box] : m_edits) {
        const bool on = m_ds.active();
        box->setEnabled(on);
        // An active but empty dataset that is not in edit has no row to read, so the box shows
        // empty instead of reading a field.
        const QString text = on && (!m_ds.isEmpty() || m_ds.editing()) ? m_ds.field(field).displayText().trimmed() : QString();
        if (box->text() != text) box->setText(text);
    }
    m_filling = false;
}

void RecordPage::takeValue(QLineEdit* box)
{
    if (m_filling || !m_ds.active()) return;
    for (const auto& [field, b] : m_edits) {
        if (b != box) continue;
        const QString text = box->text();
        const QString now = m_ds.isEmpty() && !m_ds.editing() ? QString() : m_ds.field(field).displayText().trimmed();
        // Leaving a box whose text equals the stored value changes nothing, so merely tabbing
        // through the page never puts the dataset into edit.
        if (text == now) return;
        // The boxes are not refilled from the row while it is being entered: the first entry
        // of an empty page makes its row, which would show empty over what was typed.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        if (!m_ds.editing()) m_ds.edit();
        m_ds.field(field).setText(text);
    }
}

void RecordPage::SpeedButtonSaveClick()
{
    for (const auto& [field, box] : m_edits) takeValue(box);
    saveRecord();
}

void RecordPage::SpeedButtonPrintClick()
{
    // What is on the page is what is printed: it is saved first.
    SpeedButtonSaveClick();
    // The record is printed only when the save left nothing pending and the row out of edit, that
    // is, when the save succeeded.
    if (!m_ds.updatesPending() && !m_ds.editing()) printRecord();
}

void RecordPage::hideEvent(QHideEvent* e)
{
    // Spontaneous hides, such as a minimised window, keep the page open; only a hide made by the
    // program saves and closes it, and m_shown stops a second hide from saving again.
    if (!e->spontaneous() && m_shown) {
        // Leaving the page keeps what was typed: it is saved, and a failure is told.
        guarded([this] {
            for (const auto& [field, box] : m_edits) takeValue(box);
            if (m_ds.editing() || m_ds.updatesPending()) saveRecord();
        });
        m_ds.close();
        m_shown = false;
    }
    QWidget::hideEvent(e);
}

} // namespace aeris::reports
