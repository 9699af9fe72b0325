#pragma once
// "Вкажіть відповідність колонок таблиці з буферу полям...": for each column of the table on
// the clipboard, the field of the chosen table it goes into; the table and "Видалити
// попереднє" keep their last choice between pastes, the columns are chosen afresh each time.

#include "u_pastetab.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTableWidget;

namespace aeris {

class TFormPasteTab : public QDialog {
    Q_OBJECT
public:
    explicit TFormPasteTab(QWidget* parent = nullptr);

    // n rows "№ колонки" 1 … n, none assigned; the pick lists are the chosen table's captions.
    void prepare(int columns);
    editor::PasteChoice choice() const;
    // The caption chosen for column `column` (1-based) is set; an unknown caption clears it.
    void setField(int column, const QString& caption);

    QTableWidget* DBGrid = nullptr;
    QComboBox* ComboBoxTab = nullptr;
    QCheckBox* CheckBoxOvr = nullptr;

private:
    QComboBox* fieldBox(int row) const;
    int m_columns = 0;
};

} // namespace aeris
