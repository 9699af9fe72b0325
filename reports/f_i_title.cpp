#include "f_i_title.h"

#include "d_inv.h"
#include "u_appexception.h"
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
namespace {

void guarded(const std::function<void()>& f)
{
    guardedNotify([&] {
        f();
        return true;
    });
}

} // namespace

TFormInvTitle::TFormInvTitle(TDataModuleInv& inv, QWidget* parent) : QWidget(parent), m_inv(inv)
{
    setObjectName(QStringLiteral("FormInvTitle"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    LabelHead = makeTitleLabel(this, QStringLiteral("Інвентаризація, титул"), 12);
    head->addWidget(LabelHead);
    SpeedButtonSave = makeToolButton(this, "SpeedButtonSave", "Зберегти", QStyle::SP_DialogSaveButton);
    SpeedButtonPrint = makeToolButton(this, "SpeedButtonPrint", "Друкована версія", QStyle::SP_FileDialogDetailedView);
    head->addWidget(SpeedButtonSave);
    head->addWidget(SpeedButtonPrint);
    head->addStretch(1);
    layout->addLayout(head);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto add = [&](const char* field, const char* label) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
        box->setMaxLength(255);
        form->addRow(QString::fromUtf8(label), box);
        m_edits.emplace_back(QString::fromLatin1(field), box);
        connect(box, &QLineEdit::editingFinished, this, [this, box] { guarded([&] { takeValue(box); }); });
    };
    add("OBJ_NAME", "Об'єкт");
    add("ADDRESS", "Адреса");
    add("TEL", "Телефон");
    add("DIRECTOR", "Директор");
    auto* executor = makeTitleLabel(this, QStringLiteral("Виконавець"), 10);
    form->addRow(executor);
    add("EXEC_ORG", "Організація");
    add("EXECUTORS", "Виконавці");
    add("FIN_DATE", "Дата завершення");
    layout->addLayout(form);
    layout->addStretch(1);

    connect(SpeedButtonSave, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonSaveClick(); }); });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonPrintClick(); }); });
    for (auto signal : {&db::Dataset::reset, &db::Dataset::stateChanged}) connect(&m_inv.IBQueryTitle, signal, this, [this] { showValues(); });
}

QLineEdit* TFormInvTitle::edit(const QString& field) const
{
    for (const auto& [name, box] : m_edits)
        if (name == field) return box;
    return nullptr;
}

void TFormInvTitle::ShowTitle()
{
    m_inv.IBQueryTitle.close();
    openModuleDatabase(1);
    if (m_inv.InventoryOpen) m_inv.IBQueryTitle.open();
    m_shown = true;
    showValues();
}

void TFormInvTitle::showValues()
{
    db::Dataset& ds = m_inv.IBQueryTitle;
    if (m_filling) return;
    m_filling = true;
    for (const auto& [field, box] : m_edits) {
        const bool on = ds.active();
        box->setEnabled(on);
        const QString text = on && (!ds.isEmpty() || ds.editing()) ? ds.field(field).displayText().trimmed() : QString();
        if (box->text() != text) box->setText(text);
    }
    m_filling = false;
}

void TFormInvTitle::takeValue(QLineEdit* box)
{
    db::Dataset& ds = m_inv.IBQueryTitle;
    if (m_filling || !ds.active()) return;
    for (const auto& [field, b] : m_edits) {
        if (b != box) continue;
        const QString text = box->text();
        const QString now = ds.isEmpty() && !ds.editing() ? QString() : ds.field(field).displayText().trimmed();
        if (text == now) return;
        // The boxes are not refilled from the row while it is being entered: the first entry
        // of an empty title makes its row, which would show empty over what was typed.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        if (!ds.editing()) ds.edit();
        ds.field(field).setText(text);
    }
}

void TFormInvTitle::SpeedButtonSaveClick()
{
    for (const auto& [field, box] : m_edits) takeValue(box);
    m_inv.SaveTitle();
}

void TFormInvTitle::SpeedButtonPrintClick()
{
    // What is on the page is what is printed: it is saved first.
    SpeedButtonSaveClick();
    if (!m_inv.IBQueryTitle.updatesPending() && !m_inv.IBQueryTitle.editing()) m_inv.PrintTitle();
}

void TFormInvTitle::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous() && m_shown) {
        // Leaving the page keeps what was typed: it is saved, and a failure is told.
        guarded([this] {
            for (const auto& [field, box] : m_edits) takeValue(box);
            if (m_inv.IBQueryTitle.editing() || m_inv.IBQueryTitle.updatesPending()) m_inv.SaveTitle();
        });
        m_inv.IBQueryTitle.close();
        m_shown = false;
    }
    QWidget::hideEvent(e);
}

} // namespace aeris::reports
