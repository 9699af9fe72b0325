#pragma once
// Numbers written by other programs and other people: with "," or "." as the decimal
// separator, whatever the user's locale, without group separators; infinities and NaN are not
// numbers.

#include <QStringView>
#include <optional>

namespace aeris {

std::optional<double> numberWithEitherSeparator(QStringView text);

} // namespace aeris
