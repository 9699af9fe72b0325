#pragma once
// The object data of the open project: one connection to the object database of the selected
// state, the datasets the editor, the pickers and the mini-map show, the defaults of new rows,
// the display and entry conversions, and the saving of edits with its messages.

#include "u_dataset.h"
#include "u_exp_arm.h"
#include "u_fbclient.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

namespace aeris {
class AppPaths;
namespace ref {
class ReferenceData;
}
} // namespace aeris

namespace aeris::obj {

class ReportDatabase;
class StateFiles;

// A source as the mini-map draws it (the angle in radians); number 0 for none, and for a source
// whose place is not given.
struct SourceMark {
    int id = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, angle = 0;
    int type = 0;
};

class TDataModuleObj : public QObject {
    Q_OBJECT
public:
    TDataModuleObj(AppPaths& paths, ref::ReferenceData& substRef, ref::ReferenceData& prodRef, QObject* parent = nullptr);
    ~TDataModuleObj() override;

    db::Connection IBDatabase;
    db::Transaction IBTransaction{IBDatabase};

    db::Dataset IBQuerySites;
    db::Dataset IBQueryPro;
    db::Dataset IBQuerySubst;
    db::Dataset IBQueryEmisSrc;
    db::Dataset IBQueryEvolSrc;
    db::Dataset IBQueryGou;
    db::Dataset IBQueryEmisData;
    db::Dataset IBQueryEvolData;
    db::Dataset IBQueryGouData;
    db::Dataset IBQuerySrc;          // read-only, for the mini-map
    db::Dataset IBQuerySelSubstAll;  // the substance reference
    db::Dataset IBQuerySelProAll;    // the production reference

    // The index of the state chosen in the editor's state selector (0 the existing state).
    std::function<int()> selectedState = [] { return 0; };
    // Whether the mini-map is on screen (it is repainted after sources are saved).
    std::function<bool()> miniMapVisible = [] { return false; };
    // The editor's current source as the mini-map highlights it (number 0 when there is none).
    SourceMark currentSourceMark() const;

    int BaseYear = 0;
    bool StateOpen = false;

    int GetBaseYear();
    void SetBaseYear(int year);

    // Connects the object database of the selected state (copying it from the template or
    // the previous state when missing), connects the reference, opens every dataset. On
    // failure writes the opening log to log.txt (AppPaths::logFile) and stays closed.
    bool OpenState(const QString& projectFolder);
    bool CloseState();
    // Posts a pending edit, applies the cached updates and commits retaining; reports failures.
    // True when nothing is left unsaved.
    bool SaveDataset(db::Dataset& ds);

    // A substance or production picked from the full reference joins the object's own list
    // (code and name from the reference) and is saved there, so that a row using it can be
    // saved. True when the code is in the object's list (it may have been there already).
    bool addSubstanceFromReference(qint64 id, const QString& name);
    bool addProductionFromReference(int id, const QString& name);

    // The report database a transfer of this kind (1 inventory, 2 impact assessment, 3 dispersion)
    // writes into; the report modules own them, the shell hands them over.
    void setReportDatabase(int kind, ReportDatabase* db);
    // Merges the open state into the report database of the kind, in one transaction of that
    // database: saves the unsaved edits first, and on any failure tells it (naming the table),
    // leaves the report database as it was and returns false.
    bool ExportToReportDatabase(int kind);

    // "до БД \"Квота\"": the open state as it is in its database (the caller saves the edits
    // first) written as the permit-norm program's DBF set into `folder`, from the templates in
    // the program's utils.
    arm::ExportOutcome ExportDbfSet(const QString& folder);
    // The substance reference as SUBST_GDK_ID → SUBST_ID: how a code of an outside set is read.
    QHash<qint64, qint64> substancesByGdkCode();

    // The nine editable datasets, masters first.
    std::vector<db::Dataset*> editableDatasets();
    // The reference lists, reconnected when their window closed the connection meanwhile.
    db::Dataset& substanceReference();
    db::Dataset& productionReference();

signals:
    void sourcesSaved();                              // repaint the mini-map
    void currentSourceChanged(const SourceMark& mark); // the mini-map's highlighted source

private:
    void setupDatasets();
    void fillNamesFromReference(db::Dataset& ds, const QString& idField, const QString& nameField,
                                db::Dataset& reference, const QString& refId, const QString& refName);
    void reportApplyFailure(const QString& message);
    bool addToList(db::Dataset& list, const QString& idField, const QVariant& id, const QString& nameField, const QString& name);
    QString infoFile() const;
    static void checkDatabaseOpens(const QString& file); // throws the server's error

    // The impact assessment: the open state beside the last perspective, the permitted
    // emissions by perspective year, and the measures between consecutive states.
    void transferImpactAssessment(db::Transaction& target, QString& step);
    // The open state in the calculation's terms, under the calculation's city; the substances
    // left without a limit concentration, to be told of.
    QStringList transferDispersion(db::Transaction& target, QString& step);
    // Rebuilds the measures from the states on disk; the user's own column stays by key.
    void DeriveMeasures(StateFiles& states, db::Transaction& target);

    QSet<db::Dataset*> m_saving;
    ReportDatabase* m_reportDb[4] = {}; // by kind, 1..3
    AppPaths& m_paths;
    ref::ReferenceData& m_substRef;
    ref::ReferenceData& m_prodRef;
};

} // namespace aeris::obj
