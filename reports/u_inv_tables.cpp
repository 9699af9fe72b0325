// The inventory tables as the viewer shows and saves them: combined cells, table definitions,
// the keys of a save, new rows, reloading and the cells' pickers.
#include "d_inv.h"

namespace aeris::reports {

void TDataModuleInv::defineCombinedFields(db::Dataset&, int) {}
void TDataModuleInv::DefineTable(int, TableGrid&) {}
int TDataModuleInv::LocateRow(int, const QStringList&) { return 0; }
void TDataModuleInv::InitNewRow(int) {}
void TDataModuleInv::Reload(int) {}
void TDataModuleInv::PickForCell(int, int, TableGrid&) {}
bool TDataModuleInv::SaveTitle() { return false; }

} // namespace aeris::reports
