/*
 * Accepts ',' or '.' as the decimal point by turning commas into dots and parsing in the C locale:
 * "1,5" gives 1.5.
 */
#include "u_number.h"

#include <QLocale>
#include <QString>
#include <cmath>

namespace aeris {

std::optional<double> numberWithEitherSeparator(QStringView text)
{
    QString s = text.trimmed().toString();
    s.replace(u',', u'.');
    QLocale c = QLocale::c();
    // Group separators fail the parse: "1,234.5" becomes "1.234.5" and is rejected.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(s, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace aeris
