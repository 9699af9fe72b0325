/*
 * Builds the column-mapping dialog used before a clipboard table is pasted. The table combo lists
 * pasteTargets() in order, so its index is also the index into that list. prepare must run before
 * each use to give one row per clipboard column. Each row holds a pick list of the chosen table's
 * captions, headed by an empty entry that means "not assigned". choice then reads those pick lists
 * back into database column names. Switching the table re-runs prepare with the same column count.
 */
#include "f_pastetab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace aeris {

TFormPasteTab::TFormPasteTab(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPasteTab"));
    setWindowTitle(QStringLiteral("Вкажіть відповідність колонок таблиці з буферу полям..."));
    auto* layout = new QVBoxLayout(this);

    auto* fields = new QGroupBox(QStringLiteral("Оберіть, у які поля слід ставити значення з колонок таблиці..."), this);
    auto* fl = new QVBoxLayout(fields);
    DBGrid = new QTableWidget(0, 2, fields);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("№ колонки"), QStringLiteral("Поле для вставки")});
    DBGrid->verticalHeader()->hide();
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->setColumnWidth(0, 80);
    fl->addWidget(DBGrid);
    layout->addWidget(fields, 1);

    auto* target = new QGroupBox(QStringLiteral("Вставити до таблиці..."), this);
    auto* tl = new QVBoxLayout(target);
    ComboBoxTab = new QComboBox(target);
    ComboBoxTab->setObjectName(QStringLiteral("ComboBoxTab"));
    for (const editor::PasteTarget& t : editor::pasteTargets()) ComboBoxTab->addItem(QString::fromUtf8(t.name));
    tl->addWidget(ComboBoxTab);
    CheckBoxOvr = new QCheckBox(QStringLiteral("Видалити попереднє"), target);
    CheckBoxOvr->setObjectName(QStringLiteral("CheckBoxOvr"));
    tl->addWidget(CheckBoxOvr);
    layout->addWidget(target);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Так"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Відміна"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Another table: its own fields, all columns unassigned again.
    connect(ComboBoxTab, &QComboBox::currentIndexChanged, this, [this] { prepare(m_columns); });
    resize(420, 360);
}

void TFormPasteTab::prepare(int columns)
{
    m_columns = columns;
    // A combo with no current item reports -1, which is clamped to the first table.
    const editor::PasteTarget& t = editor::pasteTargets()[size_t(std::max(0, ComboBoxTab->currentIndex()))];
    // The leading empty caption is index 0 of every pick list, the "unassigned" choice.
    QStringList captions{QString()};
    for (const editor::PasteColumn& c : t.columns) captions << QString::fromUtf8(c.caption);
    DBGrid->setRowCount(columns);
    for (int r = 0; r < columns; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // Only enabled: the column number can be neither edited nor selected.
        number->setFlags(Qt::ItemIsEnabled);
        DBGrid->setItem(r, 0, number);
        auto* box = new QComboBox(DBGrid);
        box->addItems(captions);
        DBGrid->setCellWidget(r, 1, box);
    }
}

QComboBox* TFormPasteTab::fieldBox(int row) const { return qobject_cast<QComboBox*>(DBGrid->cellWidget(row, 1)); }

void TFormPasteTab::setField(int column, const QString& caption)
{
    // The column is 1-based, so column 1 is row 0. Columns outside 1 … m_columns are ignored.
    QComboBox* box = column >= 1 && column <= m_columns ? fieldBox(column - 1) : nullptr;
    if (!box) return;
    const int i = box->findText(caption, Qt::MatchExactly);
    // findText gives -1 for an unknown caption, which the max turns into 0, the empty entry.
    box->setCurrentIndex(std::max(0, i));
}

editor::PasteChoice TFormPasteTab::choice() const
{
    editor::PasteChoice c;
    c.target = std::max(0, ComboBoxTab->currentIndex());
    c.replace = CheckBoxOvr->isChecked();
    const editor::PasteTarget& t = editor::pasteTargets()[size_t(c.target)];
    // The mapping gets exactly one entry per clipboard column, in order. An unassigned column
    // gives an empty name; with 3 columns and only the second set, it is {"", name, ""}.
    for (int r = 0; r < m_columns; ++r) {
        QString column;
        if (QComboBox* box = fieldBox(r))
            for (const editor::PasteColumn& pc : t.columns)
                if (box->currentText() == QString::fromUtf8(pc.caption)) column = QString::fromLatin1(pc.column);
        c.mapping << column;
    }
    return c;
}

} // namespace aeris
