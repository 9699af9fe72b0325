#pragma once
// The import of the permit-norm program's DBF set (PRO, PROM_PL, SUBSTAN, ISTOCHN, IST_V_GO,
// IST_VID, SOSTAV, SOST_VID, EFF_GOU; city.dbf only has to be there) into an object database:
// the object's sites, productions, substances, sources, cleaning units, evolving sources and
// all their emission rows are replaced by the set's.
//
// The import replaces the object's data, so nothing may be lost by a bad or partial set. It
// runs in two phases: first every file of the set is opened and every record read and
// converted into rows in memory (the set's code checks and conversions, the import's character
// table); only when all nine files are complete and readable is the object database touched,
// and then the old rows are deleted and the new ones written in one transaction, committed
// once. Any failure, in either phase, leaves the object database exactly as it was and is told
// in the returned message, which names every table that failed (with the file, record and
// field where known) and every table that was not written because of it.

#include "u_fbclient.h"

#include <QHash>
#include <QString>

namespace aeris::arm {

// Whether `folder` holds the set's city.dbf (in any letter case).
bool hasCityFile(const QString& folder);

class TFormImportArm {
public:
    // `folder`: the set's folder.
    explicit TFormImportArm(const QString& folder);

    // The shared reference's substances as SUBST_GDK_ID → SUBST_ID: a code of the set found
    // there is stored as the reference's SUBST_ID, any other code as itself.
    void setSubstanceReference(QHash<qint64, qint64> byGdkCode) { m_byGdkCode = std::move(byGdkCode); }

    // Imports the set into the object database file `objectDatabase` over a connection of its
    // own (the standard connection parameters; "read_committed", "rec_version", "nowait").
    // Returns an empty text when the object database now holds the set; otherwise the text for
    // the user, and the database is as it was.
    QString Import(const QString& objectDatabase);

    db::Connection IBDatabase1;
    db::Transaction IBTransaction1{IBDatabase1, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait};

private:
    QString m_folder;
    QHash<qint64, qint64> m_byGdkCode;
};

} // namespace aeris::arm
