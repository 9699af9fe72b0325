/*
 * Stores the project's base year under key BaseYear of section OBJ in obj.ini. Both readers
 * replace a missing or out-of-range value with the current calendar year. Only getBaseYear writes
 * that year back, and setBaseYear refuses out-of-range years before writing.
 */
#include "u_baseyear.h"

#include "u_error.h"
#include "u_files.h"
#include "u_ini.h"
#include "u_objschema.h"

#include <QDate>

namespace aeris::obj {
namespace {
const QString kSection = QStringLiteral("OBJ");
const QString kKey = QStringLiteral("BaseYear");
} // namespace

QString objIniPath(const QString& projectDir)
{
    return files::resolve(projectDir, kProjectDataDir + u'/' + kObjIni);
}

// Both bounds are inclusive, so 1900 and 2200 are accepted.
bool isBaseYear(int year) { return year >= kFirstBaseYear && year <= kLastBaseYear; }

int peekBaseYear(const QString& projectDir)
{
    // The default 0 is below kFirstBaseYear, so a missing key always takes the fallback.
    const int year = IniFile(objIniPath(projectDir)).readInteger(kSection, kKey, 0);
    return isBaseYear(year) ? year : QDate::currentDate().year();
}

int getBaseYear(const QString& projectDir)
{
    IniFile ini(objIniPath(projectDir));
    const int year = ini.readInteger(kSection, kKey, 0);
    if (isBaseYear(year)) return year;
    const int now = QDate::currentDate().year();
    try {
        ini.writeInteger(kSection, kKey, now);
    } catch (const IoError&) {
        // A read-only project still opens; the year is asked again next time.
    }
    return now;
}

bool setBaseYear(const QString& projectDir, int year)
{
    if (!isBaseYear(year)) return false;
    IniFile(objIniPath(projectDir)).writeInteger(kSection, kKey, year);
    return true;
}

} // namespace aeris::obj
