#pragma once
// An object database as the tests compare it: each of its nine tables as rows of values joined
// by "/" (a null as "~", a floating number to six digits), in key order; and the default locale
// held for the length of a test.

#include <QLocale>
#include <QMap>
#include <QStringList>

namespace aeris::test {

// The default locale for as long as this lives.
struct ScopedLocale {
    QLocale before;
    explicit ScopedLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~ScopedLocale() { QLocale::setDefault(before); }
};

using ObjectRows = QMap<QString, QStringList>;

// The rows of a query on the database file.
QStringList queryRows(const QString& file, const QString& sql, QChar separator = u'/');
// The nine tables of the object database file.
ObjectRows objectTables(const QString& file);
// Every table `expected` names has the rows given; a difference fails the test with both lists.
void compareObjects(const ObjectRows& got, const ObjectRows& expected);

} // namespace aeris::test
