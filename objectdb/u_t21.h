#pragma once
// The text routines with which every report table composes its combined cells and splits an
// entry back into the stored columns: substance codes on three lines, a code with a name, two
// numbers on one cell. Texts longer than 255 characters are cut before they are parsed; "trim"
// removes leading and trailing characters up to the blank. Numbers are 32-bit; a digit run that
// does not fit, or a substance code whose ГДК part has more than five digits, throws Error (the
// cell then refuses the entry). Decimal numbers are shown in the user's locale with as many
// decimals as the value needs (at least two) and are read with either separator.

#include <QString>
#include <cstdint>

namespace aeris::obj {

inline const QString kSubstSepCells = QStringLiteral("\r\n-------\r\n");
inline const QString kPairSep = QStringLiteral("\r\n-------------------\r\n");

// Part 0 the 2ТП code, part 1 the ГДК code, any other part 0.
std::int64_t SubstCodePart(std::int64_t id, int part);
std::int64_t ComposeSubstCode(std::int64_t tp2, std::int64_t gdk);
QString FormatSubstCode(std::int64_t id, const QString& sep);

QString trimmed(const QString& text); // cut to 255, then trimmed of codes up to 32
int LeadingNumber(const QString& text);
int TrailingNumber(const QString& text);
std::int64_t ParseSubstCode(const QString& text);
int SecondNumber(const QString& text);
QString TextAfterCode(const QString& text);

QString CodeLine(qint64 n, const QString& text);
QString PairLine(qint64 a, qint64 b, const QString& text);
QString CodeWithText(qint64 n, const QString& sep, const QString& text);
QString SplitAtFirst(const QString& text, const QString& sep, int part);

// A decimal number as a cell shows it: the locale's separator, at least two decimals and as
// many more as the value needs, so that saving the shown text stores the same value.
QString FloatText(double v);
QString FloatPair(const QString& sep, double a, double b);
double LeadingFloat(const QString& text);
double TrailingFloat(const QString& text);
// Whether the text ends in a number run after something else (a pair typed whole).
bool HasTrailingFloat(const QString& text);

} // namespace aeris::obj
