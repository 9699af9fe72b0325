// The inventory's title page as printed: the fields of INFO filled into inv_title. (The tables
// print through their forms, kept with their layouts.)
#include "d_inv.h"

namespace aeris::reports {
namespace {

// The title's fields and the placeholders of their values, in the order the page shows them
// (a page's placeholders are filled from the top down).
const std::pair<const char*, const char*> kTitleFields[] = {
    {"DIRECTOR", "ДИРЕКТОР"},    {"OBJ_NAME", "ОБ'ЄКТ"},       {"ADDRESS", "АДРЕСА"}, {"TEL", "ТЕЛЕФОН"},
    {"EXEC_ORG", "ОРГАНІЗАЦІЯ"}, {"EXECUTORS", "ВИКОНАВЦІ"}, {"FIN_DATE", "ДАТА"},
};

} // namespace

void TDataModuleInv::PrintTitle()
{
    if (!InventoryOpen) return;
    preparePlaceholders(IBQueryTitlep, placeholders(kTitleFields));
    produceDocument({&IBQueryTitlep}, QStringLiteral("inv_title"));
}

} // namespace aeris::reports
