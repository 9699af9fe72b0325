#pragma once
// The clipboard table paste: the rows of a table copied from a word processor, a spreadsheet or
// the program's table viewer written into one of the object's tables, each clipboard column
// into the database column the user assigned to it. The targets, their captions, columns and
// keys are data.
//
// The rows are read as a person reads such a table: a cell "-" is empty; until a row's first
// non-empty cell, empty cells repeat the value above; a row that brings nothing new is not
// written. A row is matched with a stored one by the table's primary key: the stored row takes
// the mapped columns and keeps the others; a row without a match is added. With "Видалити
// попереднє" the table is emptied first. Everything is one transaction of the caller's
// connection: checked first, committed by the caller once; a failure throws (naming the row and
// column) and the caller rolls back.

#include <QString>
#include <QStringList>
#include <vector>

namespace aeris::db {
class Transaction;
}

namespace aeris::editor {

struct PasteColumn {
    const char* caption;
    const char* column;
};

struct PasteTarget {
    const char* name;  // as the target selector lists it
    const char* table; // null: the paste into it is not provided
    std::vector<const char*> keys; // the table's primary key
    std::vector<PasteColumn> columns;
};

// "джерела викиду", "склад викидів від джерел викиду", "джерела виділення", "склад викидів від
// джерел виділення", "ГОУ", "ефективність очищення".
const std::vector<PasteTarget>& pasteTargets();

struct PasteChoice {
    int target = 0;
    bool replace = false;  // "Видалити попереднє"
    QStringList mapping;   // by clipboard column: the database column, or empty
};

// Why the choice cannot be pasted (no table behind the target, a column that is not the
// target's, a key column without a clipboard column), or an empty text.
QString checkPasteChoice(const PasteChoice& choice);

// The rows as they are written, after the repetition of values and the dropping of unchanged
// rows: only the mapped columns, by clipboard column (empty: no value).
std::vector<QStringList> rowsToPaste(const std::vector<QStringList>& table, int columns);

// Writes the table's rows (the first row's cell count is the number of columns) through
// `tra`; returns the number of rows written. Throws Error with the row and column named.
int pasteRows(db::Transaction& tra, const PasteChoice& choice, const std::vector<QStringList>& table);

} // namespace aeris::editor
