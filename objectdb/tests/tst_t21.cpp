/*
 * Table-driven tests of the routines that read and build the combined cells of report tables. They
 * cover numbers taken from the start, the end or the second place of a cell; substance codes shown
 * as two parts over three lines and packed as first · 100000 + second (412 and 301 give 41200301);
 * composed cells; locale-formatted decimal pairs; and values too large to fit, which must throw
 * Error rather than wrap.
 */
#include "u_error.h"
#include "u_t21.h"
#include "u_testregistry.h"

#include <QLocale>
#include <QTest>

using namespace aeris;
using namespace aeris::obj;

// The routines of the report tables' combined cells, with the examples of the printed forms.
class TestTextRoutines : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void substanceCodes();
    void composing();
    void decimalPairs_data();
    void decimalPairs();
    void tooLargeIsRefused();
};

void TestTextRoutines::numbers_data()
{
    // Each row gives a cell text and what LeadingNumber, TrailingNumber, SecondNumber and
    // TextAfterCode return for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("trailing");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("after");
    // A pair 12-3 above a name: the second number is 3, the trailing one 0 because the last line
    // is a name. The '-' start of 'after' makes numbers() skip the TextAfterCode check.
    QTest::newRow("pair and name") << "12-3\r\nПіч" << 12 << 0 << 3 << "-3\r\nПіч";
    // A lone code gives its own value, 12, as the second number.
    QTest::newRow("code and name") << "12\r\nПіч" << 12 << 0 << 12 << "Піч";
    QTest::newRow("digits only") << "12" << 12 << 0 << 0 << "";
    QTest::newRow("numbered name") << "5. Цемент" << 5 << 0 << 5 << "Цемент";
    QTest::newRow("name only") << "Цемент" << 0 << 0 << 0 << "";
    // Leading blanks and a tab are skipped, and the trailing line break is dropped from the text
    // after the code.
    QTest::newRow("blanks and controls") << " \t5-7 Піч\r\n" << 5 << 0 << 7 << "Піч";
    // The three-line substance cell: leading 412, trailing 301.
    QTest::newRow("code on three lines") << "00412\r\n-------\r\n301" << 412 << 301 << 301 << "";
    QTest::newRow("empty") << "" << 0 << 0 << 0 << "";
}

void TestTextRoutines::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, leading);
    QFETCH(int, trailing);
    QFETCH(int, second);
    QFETCH(QString, after);
    QCOMPARE(LeadingNumber(text), leading);
    QCOMPARE(TrailingNumber(text), trailing);
    QCOMPARE(SecondNumber(text), second);
    // A '-' at the start of the expected text marks a row whose TextAfterCode is not checked.
    if (!after.startsWith(u'-')) QCOMPARE(TextAfterCode(text), after);
}

void TestTextRoutines::substanceCodes()
{
    QCOMPARE(FormatSubstCode(41200301, kSubstSepCells), QStringLiteral("00412\r\n-------\r\n301"));
    // A code below 100000 has no first part, shown as '-'.
    QCOMPARE(FormatSubstCode(301, kSubstSepCells), QStringLiteral("-\r\n-------\r\n301"));
    QCOMPARE(ParseSubstCode(QStringLiteral("00412\r\n-------\r\n301")), 41200301);
    QCOMPARE(ParseSubstCode(QStringLiteral("-\r\n-------\r\n301")), 301);
    // A single number is the first part: 412 becomes 41200000.
    QCOMPARE(ParseSubstCode(QStringLiteral("412")), 41200000);
    QCOMPARE(ParseSubstCode(QStringLiteral("412-301")), 41200301);
    // Text without digits gives 0.
    QCOMPARE(ParseSubstCode(QStringLiteral("Азот")), 0);
    QCOMPARE(SubstCodePart(41200301, 0), 412);
    QCOMPARE(SubstCodePart(41200301, 1), 301);
    // Index 2 is past the two parts and gives 0.
    QCOMPARE(SubstCodePart(41200301, 2), 0);
    QCOMPARE(ComposeSubstCode(412, 301), 41200301);
}

void TestTextRoutines::composing()
{
    QCOMPARE(CodeLine(510, QStringLiteral("Вугілля")), QStringLiteral("510\r\nВугілля"));
    QCOMPARE(PairLine(5, 7, QStringLiteral("Піч")), QStringLiteral("5-7\r\nПіч"));
    QCOMPARE(CodeWithText(2, QStringLiteral(". "), QStringLiteral("Цемент")), QStringLiteral("2. Цемент"));
    // Index 0 is the text before the first separator once the outer blanks are trimmed; index 1 is
    // everything after it, and a missing part is a null QString.
    QCOMPARE(SplitAtFirst(QStringLiteral(" 0,5 кг/т "), QStringLiteral(" "), 0), QStringLiteral("0,5"));
    QCOMPARE(SplitAtFirst(QStringLiteral("0,5 кг на т"), QStringLiteral(" "), 1), QStringLiteral("кг на т"));
    QCOMPARE(SplitAtFirst(QStringLiteral("0,5"), QStringLiteral(" "), 1), QString());
}

void TestTextRoutines::decimalPairs_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma") << "uk_UA" << 1.5 << 0.25 << "1,50\r\n-------------------\r\n0,25";
    QTest::newRow("point") << "en_US" << 1.5 << 0.25 << "1.50\r\n-------------------\r\n0.25";
    // A value finer than two decimals is shown whole, so that saving it unchanged keeps it.
    QTest::newRow("small value") << "uk_UA" << 0.004 << 12.0 << "0,004\r\n-------------------\r\n12,00";
}

void TestTextRoutines::decimalPairs()
{
    QFETCH(QString, locale);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QString, shown);
    // The default locale is set for FloatPair and put back straight after, so later tests keep
    // theirs. The reads below run under the restored locale, so they accept either separator.
    const QLocale keep;
    QLocale::setDefault(QLocale(locale));
    const QString text = FloatPair(kPairSep, a, b);
    QLocale::setDefault(keep);
    QCOMPARE(text, shown);
    QCOMPARE(LeadingFloat(text), a);
    QCOMPARE(TrailingFloat(text), b);
    QVERIFY(HasTrailingFloat(text));
    // A single number has no trailing value, and TrailingFloat then gives 0.
    QVERIFY(!HasTrailingFloat(QStringLiteral("1,5")));
    QCOMPARE(TrailingFloat(QStringLiteral("1,5")), 0.0);
}

void TestTextRoutines::tooLargeIsRefused()
{
    // An 11-digit number does not fit an int and throws instead of wrapping.
    QVERIFY_THROWS_EXCEPTION(Error, LeadingNumber(QStringLiteral("99999999999 Піч")));
    // 21475 · 100000 = 2147500000 is past 2147483647, the largest int.
    QVERIFY_THROWS_EXCEPTION(Error, ParseSubstCode(QStringLiteral("21475-1")));
    // A second part of six digits does not fit below 100000.
    QVERIFY_THROWS_EXCEPTION(Error, ParseSubstCode(QStringLiteral("1-123456")));
    // Two separators do not make a number.
    QVERIFY_THROWS_EXCEPTION(Error, LeadingFloat(QStringLiteral("1,2,3")));
}

AERIS_TEST(TestTextRoutines)
#include "tst_t21.moc"
