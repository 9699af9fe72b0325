/*
 * Composes and splits the text of report cells: substance codes of two parts joined by a factor of
 * 100000, a code with a text, two values in one cell, and decimals. Parsers pass their text
 * through trimmed() and read ASCII digit runs as 32-bit numbers, throwing Error when one does not
 * fit. FloatText writes decimals so that they read back unchanged.
 */
#include "u_t21.h"

#include "u_error.h"

#include <QLocale>
#include <limits>

namespace aeris::obj {
namespace {

// ASCII only, unlike QChar::isDigit.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int number(QStringView digits)
{
    if (digits.isEmpty()) return 0;
    bool ok = false;
    // Over ten digits is refused without parsing; "2147483648" has ten but exceeds the limit, so
    // it throws too.
    const qlonglong v = digits.size() <= 10 ? digits.toLongLong(&ok) : 0;
    if (!ok || v > std::numeric_limits<std::int32_t>::max())
        throw Error(QStringLiteral("Число %1 завелике").arg(digits.toString()));
    return int(v);
}

bool isFloatChar(QChar c) { return isDigit(c) || c == u',' || c == u'.'; }

double toDouble(QString run)
{
    if (run.isEmpty()) return 0;
    // "1,5" reads as 1.5; a lone "," is no number and throws.
    run.replace(u',', u'.');
    bool ok = false;
    const double v = run.toDouble(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' не є числом").arg(run));
    return v;
}

} // namespace

std::int64_t SubstCodePart(std::int64_t id, int part)
{
    // 30100123 gives 301 and 123.
    if (part == 0) return id / 100000;
    if (part == 1) return id - (id / 100000) * 100000;
    return 0;
}

// This inverts SubstCodePart only while gdk is below 100000, which ParseSubstCode checks.
std::int64_t ComposeSubstCode(std::int64_t tp2, std::int64_t gdk) { return tp2 * 100000 + gdk; }

QString FormatSubstCode(std::int64_t id, const QString& sep)
{
    const std::int64_t tp2 = SubstCodePart(id, 0), gdk = SubstCodePart(id, 1);
    // 30100123 shows "00301", the separator and "123"; 123 shows "-", the separator and "123".
    const QString a = tp2 > 0 ? QStringLiteral("%1").arg(tp2, 5, 10, QLatin1Char('0')) : QStringLiteral("-");
    const QString b = gdk > 0 ? QString::number(gdk) : QStringLiteral("-");
    return a + sep + b;
}

QString trimmed(const QString& text)
{
    // Cut before trimming; every code up to 32, control characters too, is stripped.
    const QString t = text.left(255);
    qsizetype a = 0, b = t.size();
    while (a < b && t[a].unicode() <= 32) ++a;
    while (b > a && t[b - 1].unicode() <= 32) --b;
    return t.mid(a, b - a);
}

int LeadingNumber(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype n = 0;
    while (n < t.size() && isDigit(t[n])) ++n;
    return number(QStringView(t).left(n));
}

int TrailingNumber(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype start = t.size();
    while (start > 0 && isDigit(t[start - 1])) --start;
    // "abc 45" gives 45, while "45" and "abc" give 0.
    if (start == 0 || start == t.size()) return 0; // digits only, or no digit at the end
    return number(QStringView(t).mid(start));
}

std::int64_t ParseSubstCode(const QString& text)
{
    const std::int64_t gdk = TrailingNumber(text);
    if (gdk >= 100000) throw Error(QStringLiteral("Код ГДК %1 довший за п'ять цифр").arg(gdk));
    const std::int64_t id = ComposeSubstCode(LeadingNumber(text), gdk);
    // A first part of 21475 gives 2147500000, which throws.
    if (id > std::numeric_limits<std::int32_t>::max()) throw Error(QStringLiteral("Код речовини %1 завеликий").arg(id));
    return id;
}

// Skips the character after the first run, then every character below '0'. "12 - 34" gives 34 and
// "12a" falls back to 12; a text of digits only, or without a leading digit, gives 0.
int SecondNumber(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype first = 0;
    while (first < t.size() && isDigit(t[first])) ++first;
    if (first == 0 || first == t.size()) return 0;
    qsizetype i = first + 1; // the character after the first run
    while (i < t.size() && t[i] < u'0') ++i;
    if (i < t.size() && isDigit(t[i])) {
        qsizetype end = i;
        while (end < t.size() && isDigit(t[end])) ++end;
        return number(QStringView(t).mid(i, end - i));
    }
    return number(QStringView(t).left(first));
}

QString TextAfterCode(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype i = 0;
    while (i < t.size() && t[i] <= u'9') ++i;
    return i == 0 ? QString() : t.mid(i); // a text without a code has nothing after one
}

QString CodeLine(qint64 n, const QString& text) { return QString::number(n) + QStringLiteral("\r\n") + text; }

QString PairLine(qint64 a, qint64 b, const QString& text)
{
    return QString::number(a) + u'-' + QString::number(b) + QStringLiteral("\r\n") + text;
}

QString CodeWithText(qint64 n, const QString& sep, const QString& text) { return QString::number(n) + sep + text; }

QString SplitAtFirst(const QString& raw, const QString& sep, int part)
{
    const QString text = trimmed(raw);
    const qsizetype at = text.indexOf(sep);
    // Without a separator, part 0 is the whole text and any other part is empty.
    if (part == 0) return trimmed(at < 0 ? text : text.left(at));
    return at < 0 ? QString() : trimmed(text.mid(at + sep.size()));
}

QString FloatText(double v)
{
    // The shortest text that reads back as the same double, never fewer than two decimals.
    QString s = QString::number(v, 'f', 2);
    // 1.5 shows "1.50" and 1.234 stops at three decimals. A value that 17 decimals cannot hold,
    // such as a tiny magnitude, uses 17 significant digits.
    if (s.toDouble() != v) {
        for (int d = 3; d <= 17; ++d) {
            s = QString::number(v, 'f', d);
            if (s.toDouble() == v) break;
        }
        if (s.toDouble() != v) s = QString::number(v, 'g', 17);
    }
    return s.replace(u'.', QLocale().decimalPoint());
}

QString FloatPair(const QString& sep, double a, double b) { return FloatText(a) + sep + FloatText(b); }

double LeadingFloat(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype n = 0;
    while (n < t.size() && isFloatChar(t[n])) ++n;
    return toDouble(t.left(n));
}

double TrailingFloat(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype start = t.size();
    while (start > 0 && isFloatChar(t[start - 1])) --start;
    // "ab 2.5" gives 2.5; a text that is wholly a number gives 0.
    if (start == 0) return 0; // the end run counts only after another character
    return toDouble(t.mid(start));
}

bool HasTrailingFloat(const QString& text)
{
    const QString t = trimmed(text);
    qsizetype start = t.size();
    while (start > 0 && isFloatChar(t[start - 1])) --start;
    return start > 0 && start < t.size();
}

} // namespace aeris::obj
