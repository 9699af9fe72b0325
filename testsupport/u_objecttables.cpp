/*
 * Reads an object database as text so tests can compare it. Each call opens its own connection to
 * the file and runs its work in a read-only transaction. Every fetched row is turned into cells
 * and joined with a separator. objectTables runs a fixed set of table queries, each ordered by its
 * key columns. compareObjects checks the result against expected lists table by table and stops at
 * the first difference.
 */
#include "u_objecttables.h"

#include "u_fbclient.h"

#include <QTest>

namespace aeris::test {
namespace {

// Each query orders by the table's key columns, so the row order does not depend on how rows are
// stored. The QMap iterates these table names alphabetically.
const QMap<QString, QString>& tableQueries()
{
    static const QMap<QString, QString> q = {
        {QStringLiteral("PROD_SITES"), QStringLiteral("select * from PROD_SITES order by SITE_ID")},
        {QStringLiteral("PRODUCTIONS"), QStringLiteral("select * from PRODUCTIONS order by PROD_ID")},
        {QStringLiteral("SUBSTANCES"), QStringLiteral("select * from SUBSTANCES order by SUBST_ID")},
        {QStringLiteral("EMISSION_SRC"), QStringLiteral("select * from EMISSION_SRC order by SITE_ID, EMISSRC_ID")},
        {QStringLiteral("GOU"), QStringLiteral("select * from GOU order by SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS")},
        {QStringLiteral("EVOLVING_SRC"), QStringLiteral("select * from EVOLVING_SRC order by SITE_ID, EMISSRC_ID, EVOLSRC_ID")},
        {QStringLiteral("EMISSION_DATA"), QStringLiteral("select * from EMISSION_DATA order by SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE")},
        {QStringLiteral("EVOLVING_DATA"),
         QStringLiteral("select * from EVOLVING_DATA order by SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, EMIS_TYPE")},
        {QStringLiteral("GOU_DATA"),
         QStringLiteral("select * from GOU_DATA order by SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, EMIS_TYPE")},
    };
    return q;
}

QStringList rowsOf(db::Transaction& tra, const QString& sql, QChar separator)
{
    db::Statement s(tra, sql);
    s.open();
    QStringList rows;
    while (s.fetch()) {
        QStringList cells;
        for (const QVariant& v : s.row())
            cells << (v.isNull() ? QStringLiteral("~") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 6) : v.toString());
        rows << cells.join(separator);
    }
    return rows;
}

// Runs `read` in a read-only transaction of its own connection to `file`.
template <typename F>
auto reading(const QString& file, F read)
{
    db::Connection conn;
    conn.setDatabaseName(file);
    conn.setParams(db::standardConnectParams());
    conn.connect();
    // The result is default-constructed and then assigned, so whatever read returns must be
    // default-constructible. The transaction's scope closes before the disconnect.
    decltype(read(std::declval<db::Transaction&>())) out;
    {
        db::Transaction tra(conn, db::TxReadOnly);
        tra.start();
        out = read(tra);
        tra.commit();
    }
    conn.disconnect();
    return out;
}

} // namespace

QStringList queryRows(const QString& file, const QString& sql, QChar separator)
{
    return reading(file, [&](db::Transaction& tra) { return rowsOf(tra, sql, separator); });
}

ObjectRows objectTables(const QString& file)
{
    return reading(file, [](db::Transaction& tra) {
        ObjectRows out;
        for (auto it = tableQueries().cbegin(); it != tableQueries().cend(); ++it) out.insert(it.key(), rowsOf(tra, it.value(), u'/'));
        return out;
    });
}

// Only the tables named in expected are checked, and extra tables in got are ignored. QVERIFY2 and
// QFAIL return from this function only, so a caller that goes on afterwards should check
// QTest::currentTestFailed().
void compareObjects(const ObjectRows& got, const ObjectRows& expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(got.contains(it.key()), qPrintable(it.key()));
        if (got[it.key()] != it.value())
            QFAIL(qPrintable(it.key() + QStringLiteral(":\n  got:      ") + got[it.key()].join(QStringLiteral("\n            ")) +
                             QStringLiteral("\n  expected: ") + it.value().join(QStringLiteral("\n            "))));
    }
}

} // namespace aeris::test
