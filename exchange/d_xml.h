#pragma once
// The XML data module: its own connection to the existing state's object database, used by the
// XML import and by the clipboard table paste. The import replaces the object's sites,
// substances, productions, sources, evolving sources, cleaning units and their emission rows by
// the content of an XML file of a fixed vocabulary, read as code page 1251 bytes by a scanner
// of literal tags (not an XML parser: attributes, comments, CDATA and other entities mean
// nothing to it).
//
// The import reads the whole file into rows first; only then are the old rows deleted and the
// new ones written, in one transaction committed once. Any failure leaves the object database
// exactly as it was and is told in the outcome's message. Statements take the file's values as
// parameters, never as SQL text.

#include "u_fbclient.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <utility>
#include <vector>

namespace aeris::xml {

// What the import reads from a file's bytes, before the object database is touched: the
// reading alone, without a database.
struct XmlReading {
    // Empty when the whole file was read; otherwise the message the import gives for it.
    QString failure;
    bool anyRecord = false; // the file holds a record of the vocabulary
    // The rows per table, in the order the import writes the tables: the table and the rows'
    // values in its columns' order.
    std::vector<std::pair<QString, std::vector<QVariantList>>> tables;
    QString summary; // the message after an import of these rows
};
XmlReading readXml(const QByteArray& bytes);

struct XmlImportOutcome {
    bool imported = false;
    // For the user: after an import the summary ("Імпорт завершено" and the records skipped
    // for lack of a key), otherwise why nothing was imported.
    QString message;
};

class TDataModuleIXML {
public:
    db::Connection IBDatabase;
    db::Transaction IBTransaction{IBDatabase, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait};

    // Connects the object database file with the standard parameters and starts the
    // transaction. Throws DbError.
    void OpenXmlDatabase(const QString& objectDatabase);
    // Rolls back what was not committed and disconnects; harmless when closed.
    void CloseXmlDatabase();

    // The import of `xmlFile` into `objectDatabase` (connected and closed here).
    XmlImportOutcome ImportXml(const QString& xmlFile, const QString& objectDatabase);
};

} // namespace aeris::xml
