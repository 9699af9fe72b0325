#pragma once
// The impact-assessment tables (201–212, 301, 306) as the viewer lays them out, the key a save
// finds a row's record by, the cells that open a picker, and the printed forms. Static data,
// applied by the module.

#include "u_reporttables.h"

namespace aeris::reports {

const TableLayout* ovnsTable(int number);
const TableKey* ovnsKey(int number);
// Null for 209, whose form is of another shape (the module prints it itself).
const PrintForm* ovnsPrintForm(int number);
std::span<const PickCell> ovnsPickCells();
// The numbers of the tables, in order.
std::span<const int> ovnsNumbers();

} // namespace aeris::reports
