#pragma once
// The export of an object database into the permit-norm program's DBF set: city, prom_pl,
// substan, istochn, spis_pg, ist_v_go, eff_gou, pro, ist_vid, sostav and sost_vid, each made
// from its empty template (so its layout is the template's) and filled by field position.
// Which position receives which value is data.
//
// Every file is written afresh: under a temporary name first, renamed over the old one when
// whole. A file that could not be written (its own failure, or a step skipped after a failure
// that stops the export) leaves no file of that name behind: a file of an earlier export would
// be read as current. A substance whose code has no sanitary (ГДК) part cannot be given a code
// of the set (it would become 0): its rows are left out of every file and it is reported.

#include <QString>
#include <QStringList>

namespace aeris::db {
class Transaction;
}

namespace aeris::arm {

struct ExportOutcome {
    QStringList errors;         // one line per failed step: "речовини: <why>"
    QStringList withoutGdkCode; // "<code> / <name>" of the substances left out
    bool ok() const { return errors.isEmpty() && withoutGdkCode.isEmpty(); }
    // The lines for the user: the step errors, then the substances left out.
    QString text() const;
};

// Writes the set read through `tra` (the object database of a state) into the folder
// `target`, which must exist, from the templates in `templates`.
ExportOutcome ExportDbfSet(db::Transaction& tra, const QString& templates, const QString& target);

} // namespace aeris::arm
