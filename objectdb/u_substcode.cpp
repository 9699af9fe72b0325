#include "u_substcode.h"

#include "u_error.h"
#include "u_t21.h"

#include <limits>

namespace aeris::obj {

// The report tables' text routines are the one implementation of the code's text forms.

QString substIdText(std::int64_t substId, const QString& separator)
{
    if (substId > std::numeric_limits<std::int32_t>::max() || substId < std::numeric_limits<std::int32_t>::min())
        return {};
    return FormatSubstCode(substId, separator);
}

QString substIdText(const QVariant& substId, const QString& separator)
{
    if (!substId.isValid() || substId.isNull()) return {};
    return substIdText(std::int64_t(substId.toLongLong()), separator);
}

std::optional<std::int64_t> parseSubstId(const QString& text)
{
    try {
        return ParseSubstCode(text);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace aeris::obj
