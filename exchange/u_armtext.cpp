#include "u_armtext.h"

#include <QStringView>
#include <array>

namespace aeris::arm {
namespace {

struct Replacement {
    const char16_t* from;
    const char16_t* to;
};

// Windows-1251 characters by their Unicode names: ї (0xBF), Ї (0xAF), є (0xBA), Є (0xAA),
// І (0xB2), і (0xB3), Ў (0xA1), ў (0xA2), ° (0xB0), • (0x95), ’ (0x92).
constexpr std::array<Replacement, 9> kExport = {{
    {u"\u0457", u"#143"},
    {u"\u0407", u"\u00B0"},
    {u"\u0454", u"\u0457"},
    {u"\u0404", u"\u0407"},
    {u"\u0406", u"\u040E"},
    {u"\u0456", u"\u045E"},
    {u"\u2019", u"$92"},
    {u"`", u"$91"},
    {u"'", u"$27"},
}};

constexpr std::array<Replacement, 9> kImport = {{
    {u"\u0457", u"\u0454"},
    {u"\u0407", u"\u0404"},
    {u"\u040E", u"\u0406"},
    {u"\u045E", u"\u0456"},
    {u"\u2022", u"\u0457"},
    {u"\u00B0", u"\u0407"},
    {u"$92", u"\u2019"},
    {u"$91", u"`"},
    {u"$27", u"'"},
}};

template <size_t N>
QString replaced(QString text, const std::array<Replacement, N>& table)
{
    for (const Replacement& r : table)
        text.replace(QString::fromUtf16(r.from), QString::fromUtf16(r.to));
    return text;
}

// The length of the sequence the export may have put at `i`, 1 for a plain character.
int unitAt(QStringView text, qsizetype i)
{
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u"#143")) return 4;
    for (const char16_t* s : {u"$92", u"$91", u"$27"})
        if (rest.startsWith(QStringView(s))) return 3;
    return 1;
}

} // namespace

QString toArmText(const QString& text) { return replaced(text, kExport); }

QString fromArmText(const QString& text) { return replaced(text, kImport); }

QString cutArmText(const QString& text, int length)
{
    if (text.size() <= length) return text;
    qsizetype end = 0;
    while (end < text.size()) {
        const int unit = unitAt(text, end);
        if (end + unit > length) break;
        end += unit;
    }
    return text.left(end);
}

QString armField(const QString& text, int length)
{
    const QString t = toArmText(text);
    return length > 0 ? cutArmText(t, length) : t;
}

} // namespace aeris::arm
