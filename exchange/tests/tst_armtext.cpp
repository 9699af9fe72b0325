// The permit-norm program's character tables and the cut of exported names.

#include "u_armtext.h"
#include "u_testregistry.h"

#include <QTest>

using namespace aeris;

class TestArmText : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an input and the exact string toArmText must return. The "єї" row shows that
    // a character produced by one substitution is not substituted again, so the table is applied
    // once to each input character.
    void exportTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("exported");
        QTest::newRow("ї is a sequence") << QStringLiteral("Київ") << QStringLiteral("Ки#143в");
        QTest::newRow("є becomes ї, not replaced again") << QStringLiteral("єї") << QStringLiteral("ї#143");
        QTest::newRow("capitals") << QStringLiteral("ЇЄІ") << QStringLiteral("°ЇЎ");
        QTest::newRow("і") << QStringLiteral("цех і") << QStringLiteral("цех ў");
        QTest::newRow("apostrophes") << QStringLiteral("м’ясо `a' b") << QStringLiteral("м$92ясо $91a$27 b");
        QTest::newRow("the letter О stays") << QStringLiteral("О") << QStringLiteral("О");
    }
    void exportTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, exported);
        QCOMPARE(arm::toArmText(text), exported);
    }

    // fromArmText reverses the one-character swaps and the "$" sequences. The last row shows that
    // "#143" is left as literal text, so a name with "ї" does not survive a round trip.
    void importTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("imported");
        QTest::newRow("ї Ї Ў ў") << QStringLiteral("їЇЎў") << QStringLiteral("єЄІі");
        QTest::newRow("• and ° after ї") << QStringLiteral("•°ї") << QStringLiteral("їЇє");
        QTest::newRow("sequences") << QStringLiteral("м$92ясо $91a$27") << QStringLiteral("м’ясо `a'");
        QTest::newRow("#143 is not read back") << QStringLiteral("Ки#143в") << QStringLiteral("Ки#143в");
    }
    void importTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, imported);
        QCOMPARE(arm::fromArmText(text), imported);
    }

    // Every name without "ї" comes back as it was.
    void roundTrip()
    {
        // The names hold the capitals, і, є, Ї and the three apostrophe forms from the tables
        // above, so a mismatch between export and import of any of them fails here.
        for (const QString& name : {QStringLiteral("Цех №1 «Ливарний»"), QStringLiteral("ЄВРОПЕЙСЬКЕ Ім’я `x' і є Ї")})
            QCOMPARE(arm::fromArmText(arm::toArmText(name)), name);
    }

    // armField converts first and then cuts the converted text, dropping any "#" or "$" sequence
    // the cut would split. For example, "абвї" becomes "абв#143", seven characters, and a length
    // of 5 leaves "абв" rather than "абв#1". A length of 0 means no cut.
    void cut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("field");
        QTest::newRow("25 characters to 20") << QStringLiteral("Котельня цеху номер 12") << 20 << QStringLiteral("Котельня цеху номер ");
        QTest::newRow("ї grows before the cut") << QStringLiteral("їжак") << 5 << QStringLiteral("#143ж");
        QTest::newRow("no half of #143") << QStringLiteral("абвї") << 5 << QStringLiteral("абв");
        QTest::newRow("no half of $92") << QStringLiteral("абвг’") << 6 << QStringLiteral("абвг");
        QTest::newRow("a whole $92 fits") << QStringLiteral("абвг’") << 7 << QStringLiteral("абвг$92");
        QTest::newRow("short stays") << QStringLiteral("аб") << 20 << QStringLiteral("аб");
        QTest::newRow("no cut") << QStringLiteral("абвгд") << 0 << QStringLiteral("абвгд");
    }
    void cut()
    {
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(QString, field);
        QCOMPARE(arm::armField(name, length), field);
    }
};

AERIS_TEST(TestArmText)
#include "tst_armtext.moc"
