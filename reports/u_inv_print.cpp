// The printed forms of the inventory: the print datasets with their column roles and the
// templates inv_21 … inv_24 and inv_title.
#include "d_inv.h"

namespace aeris::reports {

void TDataModuleInv::PrintTable(int) {}
void TDataModuleInv::PrintTitle() {}

} // namespace aeris::reports
