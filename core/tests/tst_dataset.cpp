/*
 * Exercises Dataset, its master/detail link, KeyIndex and DatasetModel against a database that
 * each test builds afresh through Fixture. The seed is three parents, where parent 1 has two
 * children, parent 3 one and parent 2 none, and the test works in an open transaction. Datasets
 * cache their edits until applyUpdates or applyAndCommit writes them in the fixture's transaction,
 * so most tests change the cache, apply, then compare dump() of the tables with the expected rows.
 * Each test owns its Fixture and datasets, and the one shared thing, the default locale, is set
 * back to C by the test that changes it.
 */
#include "u_dataset.h"
#include "u_datasetmodel.h"
#include "u_keyindex.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QLocale>
#include <QTest>

using namespace aeris;
using namespace aeris::db;

namespace {

// A small master/detail database: PARENT rows own CHILD rows.
struct Fixture {
    test::TempDir dir;
    Connection conn;
    // Declared after conn so it is built from a constructed connection; members are destroyed in
    // reverse order, so the transaction goes before the connection and the temporary directory
    // goes last.
    Transaction tra{conn};

    Fixture()
    {
        const QString path = dir.file(QStringLiteral("ds.fdb"));
        Connection::createDatabase(path, 4096, QStringLiteral("WIN1251"), standardConnectParams());
        conn.setDatabaseName(path);
        conn.connect();
        // The cascades on CHILD's foreign key let the tests renumber a parent and see its children
        // follow it.
        conn.executeImmediate(QStringLiteral("create table PARENT (ID integer not null, NAME varchar(40),"
                                             " VAL double precision, constraint PK_PARENT primary key (ID))"));
        conn.executeImmediate(QStringLiteral(
            "create table CHILD (PID integer not null, N integer not null, TXT varchar(40),"
            " constraint PK_CHILD primary key (PID, N), constraint FK_CHILD foreign key (PID)"
            " references PARENT (ID) on delete cascade on update cascade)"));
        // Parent 2 gets a null VAL and no children; the seed is committed and a new transaction
        // started, so each test begins in an open transaction over committed rows.
        tra.start();
        exec("insert into PARENT values (1, 'Перший', 1.5)");
        exec("insert into PARENT values (2, 'Другий', null)");
        exec("insert into PARENT values (3, 'Третій', 3)");
        exec("insert into CHILD values (1, 1, 'а')");
        exec("insert into CHILD values (1, 2, 'б')");
        exec("insert into CHILD values (3, 1, 'в')");
        tra.commit();
        tra.start();
    }
    void exec(const char* sql) { Statement(tra, QString::fromUtf8(sql)).execute(); }
    // Reads through the fixture's transaction, so it also sees uncommitted writes; cells join with
    // commas, rows with semicolons, an invalid value prints as null, e.g. "3,1;10,1;10,2".
    QString dump(const char* sql)
    {
        Statement s(tra, QString::fromUtf8(sql));
        s.open();
        QStringList rows;
        while (s.fetch()) {
            QStringList cells;
            for (const QVariant& v : s.row()) cells << (v.isValid() ? v.toString() : QStringLiteral("null"));
            rows << cells.join(u',');
        }
        return rows.join(u';');
    }
    void parents(Dataset& ds)
    {
        ds.setName(QStringLiteral("Parents"));
        ds.setTransaction(&tra);
        ds.setSql(QStringLiteral("select * from PARENT order by ID"));
        // Changes are written back to PARENT, keyed on ID.
        ds.setUpdateTable(QStringLiteral("PARENT"), QStringLiteral("ID"));
    }
    void children(Dataset& ds, Dataset& master)
    {
        ds.setName(QStringLiteral("Children"));
        ds.setTransaction(&tra);
        // The detail shows the children of the master's current row, as the tests below check; its
        // update key lists two fields joined by a semicolon.
        ds.setSql(QStringLiteral("select c.* from CHILD c where c.PID = :id order by c.N"));
        ds.setUpdateTable(QStringLiteral("CHILD"), QStringLiteral("PID;N"));
        ds.setMaster(&master);
    }
};

QString ids(Dataset& ds)
{
    QStringList out;
    // Lists the first two columns of each row as "a:b" joined by spaces; a null second column
    // leaves "2:", as for a row given only an ID.
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, 0).toString() + u':' + ds.valueAt(r, 1).toString();
    return out.join(u' ');
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void openFieldsAndNavigation();
    void applyWritesInsertsChangesKeysAndDeletes();
    void cancelUpdatesRestoresValuesAndPlaces();
    void failedApplyKeepsCacheAndUndoesItsWrites();
    void requiredFieldRefusesPost();
    void untouchedNewRowIsCancelledOnMove();
    void masterDetailReopensAfterSavingHook();
    void detailFollowsTheStoredMaster();
    void keyIndexFollowsTheRows();
    void fieldsInAnOrderOfOurOwn();
    void locateExactAndPrefix();
    void conversionsCalculatedFieldsAndLocale();
    void eventsCanAbort();
    void customApplyStep();
    void severalDatasetsCommitTogether();
    void modelShowsAndEdits();
};

void TestDataset::openFieldsAndNavigation()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.open();
    // Field names follow the query's column order and lookup ignores case; required follows NOT
    // NULL, and size follows the varchar length.
    QCOMPARE(ds.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("VAL")}));
    QCOMPARE(ds.field(QStringLiteral("id")).type(), FieldType::Integer);
    QVERIFY(ds[QStringLiteral("ID")].required());
    QVERIFY(!ds[QStringLiteral("NAME")].required());
    QCOMPARE(ds[QStringLiteral("NAME")].size(), 40);
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.recNo(), 1);
    QVERIFY(ds.bof() && !ds.eof());
    QCOMPARE(ds[QStringLiteral("NAME")].asString(), QStringLiteral("Перший"));
    int seen = 0;
    // The loop ends with eof set while recNo stays on the last row, 3; last() sets eof too, and
    // prior() on the first row sets bof without moving.
    for (ds.first(); !ds.eof(); ds.next()) ++seen;
    QCOMPARE(seen, 3);
    QCOMPARE(ds.recNo(), 3);
    ds.prior();
    QCOMPARE(ds[QStringLiteral("ID")].asInteger(), 2);
    QVERIFY(ds[QStringLiteral("VAL")].isNull());
    ds.last();
    QVERIFY(ds.eof());
    ds.setRecNo(1);
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 1);
    // Unknown fields, and navigation on a closed dataset, throw DatasetError.
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds.field(QStringLiteral("NOPE")));
    ds.close();
    QVERIFY(!ds.active());
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds.next());
}

void TestDataset::applyWritesInsertsChangesKeysAndDeletes()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.open();
    ds.setRecNo(1);
    ds.edit();
    ds[QStringLiteral("ID")].setValue(10); // the key changes: children follow by cascade
    ds[QStringLiteral("NAME")].setValue(QStringLiteral("Змінений"));
    ds.post();
    QCOMPARE(ds.updateStatus(), UpdateStatus::Modified);
    ds.setRecNo(2);
    ds.remove();
    ds.append();
    ds[QStringLiteral("ID")].setValue(4);
    ds[QStringLiteral("NAME")].setValue(QStringLiteral("Новий"));
    ds[QStringLiteral("VAL")].setValue(0.25);
    ds.post();
    // The cache order is now 10, 3, 4; inserting before row 1 gives 2, 10, 3, 4, the order ids()
    // checks below.
    ds.setRecNo(1);
    ds.insert(); // before the current row
    ds[QStringLiteral("ID")].setValue(2); // the number of the deleted row: deletions go first
    ds.post();
    QVERIFY(ds.updatesPending());
    QCOMPARE(ids(ds), QStringLiteral("2: 10:Змінений 3:Третій 4:Новий"));
    ds.applyUpdates();
    f.tra.commit();
    QVERIFY(!ds.updatesPending());
    f.tra.start();
    // After the commit the table holds IDs 2, 3, 4, 10, and the cascade has moved parent 1's two
    // children to 10.
    QCOMPARE(f.dump("select * from PARENT order by ID"),
             QStringLiteral("2,null,null;3,Третій,3;4,Новий,0.25;10,Змінений,1.5"));
    QCOMPARE(f.dump("select PID, N from CHILD order by PID, N"), QStringLiteral("3,1;10,1;10,2"));
    for (int r = 0; r < ds.recordCount(); ++r) QCOMPARE(ds.updateStatusAt(r), UpdateStatus::Unchanged);
    // A second apply has nothing to write.
    ds.applyUpdates();
}

void TestDataset::cancelUpdatesRestoresValuesAndPlaces()
{
    Fixture f;
    f.exec("insert into PARENT (ID) values (4)");
    f.exec("insert into PARENT (ID) values (5)");
    Dataset ds;
    f.parents(ds);
    ds.open();
    // IDs 4 and 5 are uncommitted but the dataset reads them in the same transaction, so before
    // lists five rows.
    const QString before = ids(ds);
    // Deletions in an awkward order: from the bottom up, then the top, then a middle one.
    ds.setRecNo(5); ds.remove();
    ds.setRecNo(4); ds.remove();
    ds.setRecNo(1); ds.remove();
    ds.setRecNo(1);
    ds.edit(); ds[QStringLiteral("NAME")].setValue(QStringLiteral("x")); ds.post();
    ds.append(); ds[QStringLiteral("ID")].setValue(9); ds.post();
    // Traced: the three deletions leave 2, 3; the edit and the append give 2, 3, 9; inserting 8
    // before row 1 gives 8, 2, 3, 9; removing it gives 2, 3, 9 again, and removing row 2 leaves 2
    // and 9.
    ds.setRecNo(1); ds.insert(); ds[QStringLiteral("ID")].setValue(8); ds.post();
    ds.remove(); // a new row deleted again
    ds.setRecNo(2); ds.remove();
    QCOMPARE(ids(ds), QStringLiteral("2:x 9:"));
    // Every deleted row comes back in its old place and inserted rows vanish, so ids() equals
    // before and the apply that follows writes nothing.
    ds.cancelUpdates();
    QCOMPARE(ids(ds), before);
    QVERIFY(!ds.updatesPending());
    ds.applyUpdates();
    f.tra.commit();
    f.tra.start();
    QCOMPARE(f.dump("select ID from PARENT order by ID"), QStringLiteral("1;2;3;4;5"));
}

void TestDataset::failedApplyKeepsCacheAndUndoesItsWrites()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.open();
    ds.setRecNo(2);
    ds.remove();                 // applied first ...
    ds.edit();
    ds[QStringLiteral("NAME")].setValue(QStringLiteral("змінено")); // ... then this ...
    ds.post();
    ds.append();
    ds[QStringLiteral("ID")].setValue(1); // ... and this insert fails
    ds.post();
    // Kept to show that the failed apply leaves the cached rows and their statuses as they were.
    const QString cache = ids(ds);
    try {
        ds.applyUpdates();
        QFAIL("duplicate key applied");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("violation of PRIMARY")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("\"PARENT\"")), qPrintable(e.message()));
    }
    QCOMPARE(ids(ds), cache);
    QVERIFY(ds.updatesPending());
    // Index 2 is the appended duplicate: row 2 was removed, which leaves IDs 1 and 3 before it.
    QCOMPARE(ds.updateStatusAt(2), UpdateStatus::Inserted);
    // The deletion and the change written before the failure are undone: a commit carries none.
    f.tra.commit();
    f.tra.start();
    QCOMPARE(f.dump("select ID, NAME from PARENT order by ID"), QStringLiteral("1,Перший;2,Другий;3,Третій"));

    // A missing parent: the foreign key names the child table.
    Dataset kids;
    f.children(kids, ds);
    ds.setRecNo(1);
    // The detail opens under parent 1, but the appended row names parent 77, which does not exist.
    kids.open();
    kids.append();
    kids[QStringLiteral("PID")].setValue(77);
    kids[QStringLiteral("N")].setValue(1);
    kids.post();
    try {
        kids.applyUpdates();
        QFAIL("orphan applied");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("FOREIGN")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("\"CHILD\"")), qPrintable(e.message()));
    }
    // The failed apply leaves the orphan pending until cancelUpdates drops it.
    QVERIFY(kids.updatesPending());
    kids.cancelUpdates();
    QVERIFY(!kids.updatesPending());
}

void TestDataset::requiredFieldRefusesPost()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.open();
    ds.append();
    ds[QStringLiteral("NAME")].setValue(QStringLiteral("без номера"));
    try {
        ds.post();
        QFAIL("posted without a key");
    } catch (const DatasetError& e) {
        // The message names the field; the Insert state and the entered value both survive the
        // refusal.
        QCOMPARE(e.message(), QStringLiteral("Field 'ID' must have a value"));
    }
    QCOMPARE(ds.state(), DatasetState::Insert);
    QCOMPARE(ds[QStringLiteral("NAME")].asString(), QStringLiteral("без номера"));
    // Moving away tries to post the touched row, and fails the same way.
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds.first());
    QCOMPARE(ds.state(), DatasetState::Insert);
    // cancel drops the unposted row, which leaves the three seeded rows and nothing pending.
    ds.cancel();
    QCOMPARE(ds.recordCount(), 3);
    QVERIFY(!ds.updatesPending());
}

void TestDataset::untouchedNewRowIsCancelledOnMove()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.afterInsert = [](Dataset& d) { d[QStringLiteral("VAL")].setValue(1.0); }; // defaults do not touch
    ds.open();
    ds.append();
    QCOMPARE(ds.recordCount(), 4);
    // The value set by afterInsert leaves modified() false, so moving away discards the row
    // instead of posting it.
    QVERIFY(!ds.modified());
    ds.first();
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.state(), DatasetState::Browse);
    QVERIFY(!ds.updatesPending());
}

void TestDataset::masterDetailReopensAfterSavingHook()
{
    Fixture f;
    Dataset master, detail;
    f.parents(master);
    f.children(detail, master);
    QStringList log;
    // Each detail reopen appears in the log as a close, which saves the detail's edit, followed by
    // an open that gives the new row count.
    detail.beforeClose = [&](Dataset& d) {
        log << QStringLiteral("close %1").arg(d.param(QStringLiteral("x")).toString());
        d.applyUpdates(); // the saving moment: a detail saves itself before it closes
    };
    detail.afterOpen = [&](Dataset& d) { log << QStringLiteral("open %1").arg(d.recordCount()); };
    master.open();
    detail.open();
    QCOMPARE(ids(detail), QStringLiteral("1:1 1:2"));
    detail.setRecNo(1);
    detail.edit();
    detail[QStringLiteral("TXT")].setValue(QStringLiteral("змінено"));
    detail.post();
    master.next(); // parent 2 has no children
    QCOMPARE(detail.recordCount(), 0);
    master.next();
    QCOMPARE(ids(detail), QStringLiteral("3:1"));
    // Traced: parent 1 opens with 2 children; next() to parent 2 closes and opens with 0; next()
    // to parent 3 closes and opens with 1. param("x") prints empty in every close line.
    QCOMPARE(log, (QStringList{QStringLiteral("open 2"), QStringLiteral("close "), QStringLiteral("open 0"),
                               QStringLiteral("close "), QStringLiteral("open 1")}));
    // The edit reached the table through the beforeClose apply, and dump sees it in the same
    // uncommitted transaction.
    QCOMPARE(f.dump("select TXT from CHILD where PID = 1 and N = 1"), QStringLiteral("змінено"));
    // Staying on the same key does not reopen the detail.
    log.clear();
    master.edit();
    master[QStringLiteral("NAME")].setValue(QStringLiteral("інше"));
    master.post();
    QVERIFY(log.isEmpty());
    // A new master row shows no children.
    master.append();
    // Appending to the master empties the detail; cancelling returns to parent 3 and its child,
    // and closing the master closes the detail.
    QCOMPARE(detail.recordCount(), 0);
    master.cancel();
    QCOMPARE(ids(detail), QStringLiteral("3:1"));
    master.close();
    QVERIFY(!detail.active());
}

void TestDataset::detailFollowsTheStoredMaster()
{
    Fixture f;
    Dataset master, detail;
    f.parents(master);
    f.children(detail, master);
    master.open();
    detail.open();
    // A renumbered master: the children stay those stored under the old number until the
    // master is saved; then the ones the database moved along are read.
    master.edit();
    master[QStringLiteral("ID")].setValue(5);
    master.post();
    // ID 5 is posted but not applied, so the detail still reads the rows under PID 1; after the
    // save, the cascade has moved them to 5.
    QCOMPARE(ids(detail), QStringLiteral("1:1 1:2"));
    applyAndCommit(f.tra, {&master}, true);
    QCOMPARE(ids(detail), QStringLiteral("5:1 5:2"));
    // An edit whose handler saved the renumbered master goes to the row the user chose.
    detail.setRecNo(2);
    master.edit();
    master[QStringLiteral("ID")].setValue(6);
    // ID 6 is set but not posted; the handler saves the master during detail.edit(), yet the edit
    // still lands on the chosen row, N 2, which now shows PID 6.
    detail.beforeEdit = [&](Dataset&) { applyAndCommit(f.tra, {&master}, true); };
    detail.edit();
    QCOMPARE(detail.state(), DatasetState::Edit);
    QCOMPARE(detail[QStringLiteral("N")].asInteger(), 2);
    QCOMPARE(detail[QStringLiteral("PID")].asInteger(), 6);
    detail.cancel();
    detail.beforeEdit = nullptr;
    // Under a new master row nothing is read; once that row is saved its children are.
    master.append();
    master[QStringLiteral("ID")].setValue(9);
    master.post();
    QCOMPARE(detail.recordCount(), 0);
    applyAndCommit(f.tra, {&master}, true);
    detail.append();
    detail[QStringLiteral("N")].setValue(1);
    // The appended child gets no PID from the master, so it is set by hand; the row is not posted
    // here, and the later 9:1 shows applyAndCommit wrote it.
    QCOMPARE(detail[QStringLiteral("PID")].isNull(), true);
    detail[QStringLiteral("PID")].setValue(9);
    applyAndCommit(f.tra, {&detail}, true);
    master.first();
    // Moving away and back to the last master row, ID 9, makes the detail read its child.
    master.last();
    QCOMPARE(ids(detail), QStringLiteral("9:1"));
}

void TestDataset::keyIndexFollowsTheRows()
{
    Fixture f;
    Dataset kids;
    kids.setName(QStringLiteral("Kids"));
    kids.setTransaction(&f.tra);
    kids.setSql(QStringLiteral("select * from CHILD order by PID, N"));
    kids.setUpdateTable(QStringLiteral("CHILD"), QStringLiteral("PID;N"));
    kids.open();
    // Ordered by PID, N: (1,1) is row 0, (1,2) row 1 and (3,1) row 2; the index is built on the
    // first find.
    KeyIndex index(kids, QStringLiteral("PID;N"));
    QCOMPARE(index.find({qlonglong(1), 2}), 1); // a 64-bit value finds an integer key
    QCOMPARE(index.find({3, 1}), 2);
    QCOMPARE(index.find({2, 1}), -1);
    // A null key value matches no stored row, since every PID is filled.
    QCOMPARE(index.find({QVariant(), 1}), -1);
    // Appended and edited rows are found at once; their old keys no longer are.
    kids.append();
    kids[QStringLiteral("PID")].setValue(3);
    kids[QStringLiteral("N")].setValue(2);
    kids.post();
    // The appended row lands at the end, so the index adds it without a rebuild.
    QCOMPARE(index.find({3, 2}), 3);
    kids.setRecNo(1);
    kids.edit();
    kids[QStringLiteral("N")].setValue(9);
    kids.post();
    QCOMPARE(index.find({1, 1}), -1);
    QCOMPARE(index.find({1, 9}), 0);
    // A removed row: the index is built again.
    kids.remove();
    // The removal marks the index stale and the next find rebuilds it: (1,2) moves up to 0 and
    // (3,2) to 2, and locate({3,1}) lands on row 1, which is recNo 2.
    QCOMPARE(index.find({1, 2}), 0);
    QCOMPARE(index.find({3, 2}), 2);
    QVERIFY(index.locate({3, 1}));
    QCOMPARE(kids.recNo(), 2);
    QCOMPARE(index.findAll({7, 7}).size(), size_t(0));
}

void TestDataset::fieldsInAnOrderOfOurOwn()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.addCalculatedField(QStringLiteral("LABEL"), FieldType::Text, 60);
    ds.onCalcFields = [](Dataset& d) { d[QStringLiteral("LABEL")].setValue(d[QStringLiteral("ID")].asString() + u'.'); };
    // The named fields come first in the given order, and the others follow in query order: VAL,
    // LABEL, ID, NAME.
    ds.setFieldOrder({QStringLiteral("VAL"), QStringLiteral("LABEL")});
    for (int pass = 0; pass < 2; ++pass) { // the order holds when the dataset opens again
        ds.open();
        QCOMPARE(ds.fieldNames(), (QStringList{QStringLiteral("VAL"), QStringLiteral("LABEL"), QStringLiteral("ID"), QStringLiteral("NAME")}));
        QCOMPARE(ds.valueAt(0, 0).toDouble(), 1.5);
        // LABEL is the ID text with a dot, filled by onCalcFields for each row.
        QCOMPARE(ds.valueAt(0, 1).toString(), QStringLiteral("1."));
        QCOMPARE(ds.valueAt(2, 3).toString(), QStringLiteral("Третій"));
        ds.close();
    }
}

void TestDataset::locateExactAndPrefix()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    ds.open();
    QVERIFY(ds.locate(QStringLiteral("ID;NAME"), {3, QStringLiteral("Третій")}));
    QCOMPARE(ds.recNo(), 3);
    // Without options the match is exact and case-sensitive, and a miss leaves the current row
    // where it was.
    QVERIFY(!ds.locate(QStringLiteral("ID;NAME"), {3, QStringLiteral("третій")}));
    QCOMPARE(ds.recNo(), 3);
    // With the options {true, true}, a lowercase prefix of the second name matches it.
    QVERIFY(ds.locate(QStringLiteral("NAME"), QStringLiteral("дру"), {true, true}));
    QCOMPARE(ds.recNo(), 2);
    QVERIFY(ds.locate(QStringLiteral("ID"), QStringLiteral("1"))); // a text form of the number
    QCOMPARE(ds.recNo(), 1);
    // A null value finds the row whose VAL is null, ID 2.
    QVERIFY(ds.locate(QStringLiteral("VAL"), QVariant()));
    QCOMPARE(ds.recNo(), 2);
    QVERIFY(!ds.locate(QStringLiteral("ID"), 99));
    QCOMPARE(ds.recNo(), 2);
}

void TestDataset::conversionsCalculatedFieldsAndLocale()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    Field& code = ds.declareField(QStringLiteral("ID"));
    code.onGetText = [](const Field& fl, bool) { return fl.isNull() ? QString() : QStringLiteral("№%1").arg(fl.asInteger()); };
    code.onSetText = [](Field& fl, const QString& t) {
        // Empty text leaves the value as it was; any other text loses its mark and is read as an
        // integer.
        if (!t.isEmpty()) fl.setValue(QString(t).remove(u'№').toInt());
    };
    ds.addCalculatedField(QStringLiteral("TWICE"), FieldType::Double);
    ds.onCalcFields = [](Dataset& d) {
        if (!d[QStringLiteral("VAL")].isNull()) d[QStringLiteral("TWICE")].setValue(d[QStringLiteral("VAL")].asFloat() * 2);
    };
    ds.open();
    QCOMPARE(ds.displayTextAt(0, code.index()), QStringLiteral("№1"));
    QCOMPARE(ds.valueAt(0, ds[QStringLiteral("TWICE")].index()).toDouble(), 3.0);
    // The calculation skips rows whose VAL is null, so TWICE stays null for row 1.
    QVERIFY(ds.valueAt(1, ds[QStringLiteral("TWICE")].index()).isNull());

    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    ds.setRecNo(2);
    ds.edit();
    code.setText(QStringLiteral("№20"));
    // Under the Ukrainian locale a comma decimal is read, and TWICE follows the value at once: 2,5
    // gives 5.
    ds[QStringLiteral("VAL")].setText(QStringLiteral("2,5"));
    QCOMPARE(ds[QStringLiteral("TWICE")].asFloat(), 5.0); // recomputed while editing
    ds[QStringLiteral("VAL")].setText(QStringLiteral("2.75"));
    QCOMPARE(ds[QStringLiteral("VAL")].asFloat(), 2.75);
    // A dot is read too, but display uses the locale's comma, and a display format fixes the
    // number of decimals.
    QCOMPARE(ds[QStringLiteral("VAL")].displayText(), QStringLiteral("2,75"));
    ds[QStringLiteral("VAL")].setDisplayFormat(QStringLiteral("0.000"));
    QCOMPARE(ds[QStringLiteral("VAL")].displayText(), QStringLiteral("2,750"));
    // Text that is not a number throws, and empty text makes the field null.
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds[QStringLiteral("VAL")].setText(QStringLiteral("два")));
    ds[QStringLiteral("VAL")].setText(QString());
    QVERIFY(ds[QStringLiteral("VAL")].isNull());
    ds.post();
    QCOMPARE(ds.displayTextAt(1, code.index()), QStringLiteral("№20"));
    // The default locale goes back to C, so the formatNumber checks and later tests do not depend
    // on it.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(formatNumber(2.5), QStringLiteral("2.5"));
    QCOMPARE(formatNumber(1234567.0), QStringLiteral("1234567"));
    // In a format, 0 is a required digit and # an optional one: 0.5 keeps one decimal, 2.0 keeps
    // none, 7 pads to five digits, and -0.004 rounds to 0.00 without a minus sign.
    QCOMPARE(formatNumber(0.5, QStringLiteral("0.##")), QStringLiteral("0.5"));
    QCOMPARE(formatNumber(2.0, QStringLiteral("0.##")), QStringLiteral("2"));
    QCOMPARE(formatNumber(7, QStringLiteral("00000")), QStringLiteral("00007"));
    QCOMPARE(formatNumber(-0.004, QStringLiteral("0.00")), QStringLiteral("0.00"));
    QCOMPARE(formatNumber(-1.5, QStringLiteral("0.00")), QStringLiteral("-1.50"));
}

void TestDataset::eventsCanAbort()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    bool allow = false;
    ds.beforeDelete = [&](Dataset&) {
        // Throwing Abort from beforeDelete stops the removal: the Abort reaches the caller, and
        // the row count stays 3.
        if (!allow) throw Abort();
    };
    ds.open();
    QVERIFY_THROWS_EXCEPTION(Abort, ds.remove());
    QCOMPARE(ds.recordCount(), 3);
    allow = true;
    ds.remove();
    QCOMPARE(ds.recordCount(), 2);
    // Without edit() first, setting a value throws DatasetError.
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds[QStringLiteral("NAME")].setValue(QStringLiteral("у перегляді")));
}

void TestDataset::customApplyStep()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    QStringList seen;
    // The step is called once per pending change during the apply and writes through the given
    // transaction; the kind prints as its int value.
    ds.setApplyStep([&](Transaction& t, const RowChange& c) {
        seen << QStringLiteral("%1:%2>%3").arg(int(c.kind)).arg(c.oldValue(QStringLiteral("ID")).toString(),
                                                                 c.newValue(QStringLiteral("ID")).toString());
        if (c.kind == UpdateStatus::Modified) {
            Statement s(t, QStringLiteral("update PARENT set NAME = :n where ID = :id"));
            s.setParam(QStringLiteral("n"), c.newValue(QStringLiteral("NAME")));
            s.setParam(QStringLiteral("id"), c.oldValue(QStringLiteral("ID")));
            s.execute();
        }
    });
    ds.open();
    ds.remove();
    ds.edit();
    ds[QStringLiteral("NAME")].setValue(QStringLiteral("через крок"));
    ds.post();
    ds.applyUpdates();
    // The deletion of ID 1 comes first, then the change of ID 2; the update is matched on the old
    // ID, so it finds the stored row.
    QCOMPARE(seen, (QStringList{QStringLiteral("3:1>1"), QStringLiteral("1:2>2")}));
    QCOMPARE(f.dump("select NAME from PARENT where ID = 2"), QStringLiteral("через крок"));
}

void TestDataset::severalDatasetsCommitTogether()
{
    Fixture f;
    Dataset parents, kids;
    f.parents(parents);
    f.children(kids, parents);
    parents.open();
    kids.open();
    parents.append();
    parents[QStringLiteral("ID")].setValue(5);
    parents.post();
    kids.append(); // parent 5 is current now: a child of it would be fine, but this one has no parent
    kids[QStringLiteral("PID")].setValue(99);
    kids[QStringLiteral("N")].setValue(1);
    kids.post();
    // Parent 5 is valid, but the orphan child fails the foreign key, and the whole call throws.
    QVERIFY_THROWS_EXCEPTION(DbError, applyAndCommit(f.tra, {&parents, &kids}, true));
    // Nothing reached the database, and both caches still hold their changes.
    QVERIFY(parents.updatesPending());
    QVERIFY(kids.updatesPending());
    QCOMPARE(f.dump("select count(*) from PARENT"), QStringLiteral("3"));
    kids.edit();
    kids[QStringLiteral("PID")].setValue(5);
    kids.post();
    // With the child moved under parent 5, both datasets are written in one commit and nothing
    // stays pending.
    applyAndCommit(f.tra, {&parents, &kids}, true);
    QVERIFY(!parents.updatesPending() && !kids.updatesPending());
    QCOMPARE(f.dump("select PID, N from CHILD where PID = 5"), QStringLiteral("5,1"));
}

void TestDataset::modelShowsAndEdits()
{
    Fixture f;
    Dataset ds;
    f.parents(ds);
    DatasetModel model(ds);
    ds.open();
    ds[QStringLiteral("NAME")].setDisplayLabel(QStringLiteral("Назва"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    // The header shows the display label that was set after the model was built.
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Назва"));
    QCOMPARE(model.data(model.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("Третій"));
    int current = -1;
    connect(&model, &DatasetModel::currentRowChanged, this, [&](int r) { current = r; });
    // Editing a cell moves the dataset to that row, announces the row through currentRowChanged
    // and leaves the dataset in Edit state.
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("4.5"), Qt::EditRole));
    QCOMPARE(ds.recNo(), 2);
    QCOMPARE(current, 1);
    QCOMPARE(ds.state(), DatasetState::Edit);
    QString failure;
    connect(&model, &DatasetModel::editFailed, this, [&](const QString& m) { failure = m; });
    // Text that does not parse is refused, and editFailed carries a message naming that text.
    QVERIFY(!model.setData(model.index(1, 2), QStringLiteral("abc"), Qt::EditRole));
    QVERIFY(failure.contains(QStringLiteral("abc")));
    model.setCurrentRow(0); // posts the edit, as leaving a row does
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(model.data(model.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("4.5"));
    // UpdateStatusRole reports the row's pending status as an int.
    QCOMPARE(model.data(model.index(1, 2), DatasetModel::UpdateStatusRole).toInt(), int(UpdateStatus::Modified));
    ds.append();
    // The row count follows the dataset: an append adds a row, and cancel and close take rows
    // away.
    QCOMPARE(model.rowCount(), 4);
    ds.cancel();
    QCOMPARE(model.rowCount(), 3);
    ds.close();
    QCOMPARE(model.rowCount(), 0);
}

AERIS_TEST(TestDataset)
#include "tst_dataset.moc"
