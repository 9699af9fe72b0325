#pragma once
// The project's base year: state n describes the year BaseYear + n. It is kept in
// <project>/aer.dat/obj.ini, section OBJ, key BaseYear.

#include <QString>

namespace aeris::obj {

// The years a base year may be (later states add up to four to it): anything else in the file
// is no base year.
inline constexpr int kFirstBaseYear = 1900;
inline constexpr int kLastBaseYear = 2200;
bool isBaseYear(int year);

// Reads the base year; when it is absent or no base year the current year is taken and written back.
// A file that cannot be written leaves the current year in force for this run.
int getBaseYear(const QString& projectDir);
// Reads it without writing anything (the current year when absent or no base year).
int peekBaseYear(const QString& projectDir);
// Writes a base year; any other value is ignored (false). Throws IoError when the file cannot be
// written.
bool setBaseYear(const QString& projectDir, int year);

QString objIniPath(const QString& projectDir);

} // namespace aeris::obj
