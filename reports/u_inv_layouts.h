#pragma once
// The four inventory tables as the viewer lays them out: captions, header rows and their
// heights, and per column the field it shows, its width, its header cells, the header border
// mask and the group column. Static data; the module's DefineTable applies a layout in one loop.

#include <span>

namespace aeris::reports {

struct InvColumn {
    const char* field;
    int width;
    const char* head[3]; // the header cells from the top (null: an empty cell)
    unsigned mask;       // bit 2r: no right border in header row r; bit 2r+1: no bottom border
    int group;           // the column that groups this one (itself: a key column)
};

struct InvTable {
    int number;
    const char* title; // LabelTitle
    const char* right; // LabelRight
    int headerRows;
    int heights[3];
    std::span<const InvColumn> columns;
};

// The layout of table 21–24, or null.
const InvTable* invTable(int number);

} // namespace aeris::reports
