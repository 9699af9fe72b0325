/*
 * Tests the shell's error reporting, year entry and single-instance lock with Qt Test, where each
 * `_data` slot feeds rows to its same-named test through QFETCH. Tests that expect messages build
 * a `test::RecordingSeams` first, and then compare what it holds in `ui.messages` or `ui.texts()`.
 * The single-instance tests use lock files in temporary folders. The last test changes HOME and
 * TMPDIR before building its locks, and puts them back before checking anything.
 */
#include "u_appexception.h"
#include "u_error.h"
#include "f_year.h"

#include <QLineEdit>
#include "u_recordingseams.h"
#include "u_singleinstance.h"
#include "u_testdirs.h"
#include "u_testregistry.h"
#include "u_yearcheck.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

using namespace aeris;

class TestShellCore : public QObject {
    Q_OBJECT
private slots:
    void unhandledErrors_data();
    void unhandledErrors();
    void exceptionsFromEventsAreHandled();
    void yearWindow_data();
    void yearWindow();
    void singleInstance();
    void singleInstanceIsPerUserNotPerTemporaryFolder();
};

void TestShellCore::unhandledErrors_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    // Only the bare required-field text is shown. The same text behind an "I/O Error 21" prefix,
    // any other database error and an empty message all show nothing.
    QTest::newRow("required field") << "Field 'SITE_ID' must have a value" << true;
    QTest::newRow("with I/O Error 21") << "I/O Error 21: Field 'X' must have a value" << false;
    QTest::newRow("other") << "violation of PRIMARY or UNIQUE KEY constraint" << false;
    QTest::newRow("empty") << "" << false;
}

void TestShellCore::unhandledErrors()
{
    QFETCH(QString, message);
    QFETCH(bool, shown);
    test::RecordingSeams ui;
    appException(message);
    // A shown row must record exactly one message, and any other row must record none.
    QCOMPARE(ui.messages.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(ui.messages[0].text, QStringLiteral("Слід заповнити ключові поля"));
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Помилка"));
        QCOMPARE(ui.messages[0].icon, MsgIcon::Error);
    }
}

void TestShellCore::exceptionsFromEventsAreHandled()
{
    test::RecordingSeams ui;
    // `guardedNotify` passes through a normal return value, and gives false for a thrown `Error`,
    // a `std::runtime_error` or even an `int`.
    QVERIFY(guardedNotify([] { return true; }));
    QVERIFY(!guardedNotify([]() -> bool { throw Error(QStringLiteral("Field 'SITE_ID' must have a value")); }));
    QVERIFY(!guardedNotify([]() -> bool { throw std::runtime_error("disk full"); }));
    QVERIFY(!guardedNotify([]() -> bool { throw 42; }));
    // Of the three failures above, only the `Error` carrying the required-field text leaves a
    // message.
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("Слід заповнити ключові поля")});
}

void TestShellCore::yearWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    // Rows that are numbers but out of range (999, 10000, 1899, 2201, INT_MAX) fail with caption
    // "Увага". Non-numeric and empty text fail with a message ending in "!" and caption "Помилка".
    QTest::newRow("999") << "999" << false << "Рік має задаватися чотиризначним числом" << "Увага";
    QTest::newRow("10000") << "10000" << false << "Рік має задаватися чотиризначним числом" << "Увага";
    QTest::newRow("1899, before any base year") << "1899" << false << "Рік має задаватися чотиризначним числом" << "Увага";
    QTest::newRow("2201, after any base year") << "2201" << false << "Рік має задаватися чотиризначним числом" << "Увага";
    QTest::newRow("2147483647") << "2147483647" << false << "Рік має задаватися чотиризначним числом" << "Увага";
    QTest::newRow("2025") << "2025" << true << "" << "";
    QTest::newRow("20x5") << "20x5" << false << "Рік має задаватися чотиризначним числом!" << "Помилка";
    QTest::newRow("empty") << "" << false << "Рік має задаватися чотиризначним числом!" << "Помилка";
}

void TestShellCore::yearWindow()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    const YearCheck c = checkYear(text);
    QCOMPARE(c.ok, ok);
    QCOMPARE(c.message, message);
    QCOMPARE(c.caption, caption);
    // The parsed year is compared only for accepted rows.
    if (ok) QCOMPARE(c.year, text.toInt());

    // The window itself: a refused year keeps it open and says why.
    test::RecordingSeams ui;
    TFormYear form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Введіть рік..."));
    form.Edit1->setText(text);
    form.okClick();
    // A refused year leaves `result()` at 0, and the form shows exactly the text that `checkYear`
    // returned.
    QCOMPARE(form.result(), ok ? int(QDialog::Accepted) : 0);
    QCOMPARE(ui.texts(), ok ? QStringList() : QStringList{message});
}

void TestShellCore::singleInstance()
{
    test::TempDir dir;
    // The lock name turns the id's backslash into an underscore, giving "AERIS_MUTEX-<host>.lock".
    // That is why the id spelled "AERIS_MUTEX" further down reaches the same file.
    const QString lockName = QStringLiteral("AERIS_MUTEX-") + QSysInfo::machineHostName() + QStringLiteral(".lock");
    {
        SingleInstance first(QStringLiteral("AERIS\\MUTEX"), dir.path());
        QVERIFY(first.acquired());
        QCOMPARE(QFileInfo(first.lockPath()).fileName(), lockName);
        SingleInstance second(QStringLiteral("AERIS\\MUTEX"), dir.path());
        // While `first` is alive in this scope, a second lock on the same id and folder must fail.
        QVERIFY(!second.acquired());
    }
    // A lock left by a run that crashed (its process is gone) does not block the next start.
    dir.write(lockName, QByteArray("2147483000\naeris\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    // The stale file holds a process number, a program name and the host name, one per line. With
    // no such process running, the new instance takes the lock.
    SingleInstance next(QStringLiteral("AERIS_MUTEX"), dir.path());
    QVERIFY(next.acquired());
}

void TestShellCore::singleInstanceIsPerUserNotPerTemporaryFolder()
{
    // Two sessions of one user with different temporary folders.
    test::TempDir home, tempA, tempB;
    // The old values are saved so the environment can be restored for the tests that follow.
    const QByteArray oldHome = qgetenv("HOME"), oldTemp = qgetenv("TMPDIR");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("TMPDIR", QFile::encodeName(tempA.path()));
    SingleInstance first;
    qputenv("TMPDIR", QFile::encodeName(tempB.path()));
    SingleInstance second;
    // Both variables are restored before any QVERIFY, so a failing check, which returns from the
    // slot, cannot leave them changed.
    qputenv("HOME", oldHome);
    qputenv("TMPDIR", oldTemp);
    QVERIFY(first.acquired());
    QVERIFY(!second.acquired());
    // The lock lives under HOME, which both sessions share, and not under the TMPDIR that differs
    // between them.
    QVERIFY(first.lockPath().startsWith(home.path() + u'/'));
}

AERIS_TEST(TestShellCore)
#include "tst_shellcore.moc"
