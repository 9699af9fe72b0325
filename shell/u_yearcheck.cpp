/*
 * Checks a typed year. Text that is no integer after trimming gives an Error; an integer that
 * obj::isBaseYear refuses gives a Warning; only an accepted year sets ok and year.
 */
#include "u_yearcheck.h"

#include "u_baseyear.h"

namespace aeris {

YearCheck checkYear(const QString& text)
{
    YearCheck r;
    bool isInt = false;
    const int year = text.trimmed().toInt(&isInt);
    if (!isInt) {
        r.message = QStringLiteral("Рік має задаватися чотиризначним числом!");
        r.caption = QStringLiteral("Помилка");
        r.icon = MsgIcon::Error;
        return r;
    }
    if (!obj::isBaseYear(year)) {
        r.message = QStringLiteral("Рік має задаватися чотиризначним числом");
        r.caption = QStringLiteral("Увага");
        r.icon = MsgIcon::Warning;
        return r;
    }
    r.ok = true;
    r.year = year;
    return r;
}

} // namespace aeris
