#pragma once
// The texts of the permit-norm program's DBF set. That program keeps Ukrainian letters in its
// own way: the export replaces some letters and the apostrophes by others or by "$NN"/"#NNN"
// sequences, the import replaces some back. The two tables are that program's and are kept as
// they are even where one is not the inverse of the other (an exported "ї" does not come back).

#include <QString>

namespace aeris::arm {

// The export's table, applied to the whole text in its order.
QString toArmText(const QString& text);
// The import's table, applied to the whole text in its order.
QString fromArmText(const QString& text);
// The first `length` characters of an exported text, cut before a "$92"-style or "#143"
// sequence that would not fit whole (a half sequence would read back as other characters).
QString cutArmText(const QString& text, int length);
// toArmText, then cut to `length` (no cut when length is 0 or less).
QString armField(const QString& text, int length = 0);

} // namespace aeris::arm
