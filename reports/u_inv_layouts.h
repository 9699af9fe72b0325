#pragma once
// The four inventory tables as the viewer lays them out: captions, header rows and their
// heights, and per column the field it shows, its width, its header cells, the header border
// mask and the group column; the key a save finds a row's record by; the cells that open a
// picker; the printed form. Static data, applied by the module.

#include "u_reporttables.h"

namespace aeris::reports {

// The layout of table 21–24, or null.
const TableLayout* invTable(int number);
// The key a save finds a row's record by, the printed form, of table 21–24 (or null).
const TableKey* invKey(int number);
const PrintForm* invPrintForm(int number);
// The cells that open a picker.
std::span<const PickCell> invPickCells();

} // namespace aeris::reports
