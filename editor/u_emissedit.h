#pragma once
// What the emission editor does, apart from showing it: opening and closing the object data
// of the selected state, saving everything, the perspective states and the base year, the
// planned measures, and the completion of a source's geometry and of its evolving source.

#include "u_pastetab.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace aeris {
class ProjectSession;
namespace db {
class Dataset;
}
namespace obj {
class TDataModuleObj;
}
} // namespace aeris

namespace aeris::editor {

class EmissionEditor : public QObject {
    Q_OBJECT
public:
    EmissionEditor(ProjectSession& project, obj::TDataModuleObj& dm, QObject* parent = nullptr);

    obj::TDataModuleObj& data() { return m_dm; }
    bool ObjectDataOpen = false;

    void ReopenObjectData();
    void CloseObjectData();
    void RelabelStates();
    void SaveAll();
    void Refresh() { ReopenObjectData(); }
    // The selector moved to another state.
    void ComboBoxPersChange(int index);

    // "Копіювати на перспективу": a new last perspective, a copy of the state before it.
    void addPerspective();
    // "Видалити перспективу": the last one, after the user's Yes.
    void deletePerspective();
    // "Встановити базовий рік" with the year the dialog returned (ignored when 0 or less).
    void setBaseYear(int year);
    // "Показати заходи": the lines, or an empty list after telling why there are none.
    QStringList showMeasures();

    // The export menu's transfers ("Інвентаризація" is kind 1): the open state into the report
    // database of the kind, then "Експорт завершено". False when the transfer told of a failure.
    bool exportToReports(int kind);
    // "(усі таблиці)": kinds 1, 2 and 3 in turn, stopping at the first that fails.
    bool exportToAllReports();
    // "до БД \"Квота\" ...": the edits saved, the open state written as the permit-norm
    // program's DBF set into <project>/kvota.dat, and one message saying how it went. False when
    // anything was not written.
    bool exportDbfSet();
    // "БД АРМ-АЕР...": the folder of the DBF set is where the city.dbf the user picks lies.
    bool importDbfSet();
    // The DBF set in `folder` replaces the existing state's data, after the user's Yes and after
    // the unsaved edits are saved or dropped as the user says; the editor then shows the
    // existing state. False when nothing was imported (the object is then as it was).
    bool importDbfSetFrom(const QString& folder);
    // Edits on screen that are not in the database yet.
    bool hasUnsavedEdits();

    // "XML ...": the file the user picks replaces the existing state's data, asked and shown
    // as the DBF set is.
    bool importXml();
    bool importXmlFrom(const QString& file);

    // "буфер обміну...": the table on the clipboard pasted into a table of the existing state,
    // with the columns the user assigns (`choosePasteColumns`, false when the user cancels).
    bool pasteFromClipboard();
    // The same with the RTF text given.
    bool pasteRtf(const QByteArray& rtf);
    std::function<bool(int columns, PasteChoice& choice)> choosePasteColumns;

    // "На розрахунок...": the dispersion transfer without the message, then the task.
    bool goToCalculation();
    // Where the main window opens the calculation's task.
    std::function<void()> openCalculationTask;

    // The hidden command that copies the emissions of the sources of site 1 to their first
    // evolving source, in the existing state.
    void emissionsToEvolving();

    // What the pickers hand over: the code of the list's current row goes into the row (put
    // into edit mode); a code from the full reference first joins the object's own list.
    void takePickedSubstance(db::Dataset& row, db::Dataset& list);
    // False for a row of the production classifier that has no production number.
    bool takePickedProduction(db::Dataset& list);

    // Shift+Enter on the source grids and on the evolving-source grid.
    void CompleteSourceGeometry();
    void CompleteEvolvingSource();

    // Where the mini-map is repainted after the data reopened.
    std::function<void()> repaintMiniMap;

private:
    // Before the existing state is rewritten under the editor: the user's Yes to `question`
    // (caption "Увага"; none asked when it is empty), then the unsaved edits saved or dropped as the user says. False when
    // the user stops it or a save failed (it has told why).
    bool readyToReplace(const QString& question);
    // The existing state's database file.
    QString existingStateFile() const;
    // After the existing state was rewritten: the editor shows it; after a failure the state it
    // showed. Then `failure`, when there is one, in a box "Помилка".
    bool showReplaced(const QString& failure);

    ProjectSession& m_project;
    obj::TDataModuleObj& m_dm;
};

} // namespace aeris::editor
