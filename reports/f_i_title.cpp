/*
 * Builds the inventory title page as a record page over the inventory module's title dataset. It
 * lists the page's fields with their captions in the order they appear and leaves saving and
 * printing to that module.
 */
#include "f_i_title.h"

#include "d_inv.h"

namespace aeris::reports {

TFormInvTitle::TFormInvTitle(TDataModuleInv& inv, QWidget* parent)
    : RecordPage(inv.IBQueryTitle, 1, QStringLiteral("Інвентаризація, титул"), QString(), parent), m_inv(inv)
{
    setObjectName(QStringLiteral("FormInvTitle"));
    addField("OBJ_NAME", "Об'єкт");
    addField("ADDRESS", "Адреса");
    addField("TEL", "Телефон");
    addField("DIRECTOR", "Директор");
    addSection("Виконавець");
    addField("EXEC_ORG", "Організація");
    addField("EXECUTORS", "Виконавці");
    addField("FIN_DATE", "Дата завершення");
}

// The page gets the module's own save result unchanged, so any failure handling stays in
// SaveTitle.
bool TFormInvTitle::saveRecord() { return m_inv.SaveTitle(); }
void TFormInvTitle::printRecord() { m_inv.PrintTitle(); }

} // namespace aeris::reports
