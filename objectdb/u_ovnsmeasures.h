#pragma once
// The air-protection measures between consecutive states of an object, as the impact assessment
// lists them: every source of the earlier state whose emissions changed (or that is gone) gets a
// measure in the later state's year, named by what else changed, and a row per substance with
// its emission before and after and the reduction of the annual emission.
//
// Invariants: only rows of emission type 0 count; a source without emissions is substance 0;
// the same measure of a source in a later year is numbered ("… №2"). The rows are derived in
// memory and merged into MEASURES and MEASURES_DATA by the transfer's merge, so the user's own
// column of a measure (GS_NGDV) stays with its source, measure name and substance.
// Failure rule: a state file that cannot be read raises the server's error; nothing is written.

#include "u_staterows.h"
#include "u_transfer.h"

namespace aeris::obj {

struct DerivedMeasures {
    RowSet measures; // SITE_ID, EMISSRC_ID, MEAS_NAME, TERMIN
    RowSet data;     // SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID, GS_BEF, GS_AFT, TR_EFF
};

// Compares each existing state with the nearest existing state before it; the year of a pair is
// baseYear + the later state's number.
DerivedMeasures deriveMeasures(StateFiles& states, int baseYear);

// How the derived rows are merged into the impact-assessment database.
const TableTransfer& measuresTransfer();
const TableTransfer& measuresDataTransfer();

} // namespace aeris::obj
