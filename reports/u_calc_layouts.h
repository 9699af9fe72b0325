#pragma once
// The dispersion tables (1–7 input data, 11–16 the task, 21–23 the results) as the viewer lays
// them out, the key a save finds a row's record by, the cells that open a picker, and the
// printed forms. Static data, applied by the module.

#include "u_reporttables.h"

namespace aeris::reports {

const TableLayout* calcTable(int number);
const TableKey* calcKey(int number);
// Null for 16, which has no printed form.
const PrintForm* calcPrintForm(int number);
std::span<const PickCell> calcPickCells();
std::span<const int> calcNumbers();

} // namespace aeris::reports
