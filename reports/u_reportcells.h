#pragma once
// Cells of a report table that show several stored columns in one text and split an entry back
// into them: a calculated text field of the dataset whose display and entry are the given
// routines.

#include <QString>
#include <functional>

namespace aeris::db {
class Dataset;
}

namespace aeris::reports {

void addCombined(db::Dataset& ds, const char* name, std::function<QString()> show, std::function<void(const QString&)> enter);

// A code with a text after it ("3 ЦН-15"), shown empty while the code is null. An entry without
// a number at its start leaves both as stored, so that a cell shown empty (its code missing)
// never wipes the text kept beside the code.
void addCodeWithText(db::Dataset& ds, const char* name, const char* idName, const char* textName, const QString& sep);

bool startsWithDigit(const QString& text);

} // namespace aeris::reports
