/*
 * EmissionEditor acts on a ProjectSession, which holds the state labels, the selected state and
 * the project path, and on the data module, which holds the open state's datasets. The flag
 * `ObjectDataOpen` makes closing idempotent, and reopening opens the selected state, relabels the
 * states with years and repaints the mini-map. DBF import, XML import and RTF paste all run the
 * same sequence: check the input, `readyToReplace`, take the existing state's file, close the
 * object data, rewrite the file with another module, then `showReplaced` reopens at state 0 or at
 * the previous state. Perspective changes close the data, change the project's state list and
 * reopen.
 */
#include "u_emissedit.h"

#include "d_imp_arm.h"
#include "d_xml.h"
#include "d_obj.h"
#include "u_error.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_measures.h"
#include "u_objschema.h"
#include "u_project.h"
#include "u_rtftable.h"
#include "u_seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <numbers>

namespace aeris::editor {
namespace {

// Only a null counts as empty: a zero value is filled.
bool filled(const db::Field& f) { return !f.isNull(); }

} // namespace

EmissionEditor::EmissionEditor(ProjectSession& project, obj::TDataModuleObj& dm, QObject* parent)
    : QObject(parent), m_project(project), m_dm(dm)
{
}

void EmissionEditor::CloseObjectData()
{
    // A second call, or a call before any reopen, does nothing.
    if (!ObjectDataOpen) return;
    m_dm.CloseState();
    ObjectDataOpen = false;
}

void EmissionEditor::ReopenObjectData()
{
    CloseObjectData();
    // The state is opened only when the data module does not already have it open, so an open
    // state is reused rather than opened a second time.
    if (!m_dm.StateOpen) m_dm.OpenState(m_project.projectPath());
    RelabelStates();
    if (repaintMiniMap) repaintMiniMap();
    ObjectDataOpen = true;
}

void EmissionEditor::RelabelStates()
{
    const int base = m_dm.GetBaseYear();
    QStringList items = m_project.states();
    // Each label's last four characters are replaced by the base year plus the label's index. With
    // base 2021, "Існуючий стан 2019" at index 0 becomes "Існуючий стан 2021" and "Перспектива:
    // 2020" at index 1 becomes "Перспектива: 2022". A label shorter than four characters becomes
    // the year alone.
    for (int i = 0; i < items.size(); ++i) items[i] = items[i].left(std::max<qsizetype>(0, items[i].size() - 4)) + QString::number(base + i);
    m_project.setStates(items, m_project.selectedState());
}

void EmissionEditor::SaveAll()
{
    bool saved = true;
    // `saved` comes after `&&`, so every dataset is saved even after an earlier one fails.
    for (db::Dataset* ds : m_dm.editableDatasets()) saved = m_dm.SaveDataset(*ds) && saved;
    // Reopening would drop what could not be saved: it stays on screen, still unsaved, for the
    // user to correct and save again.
    if (!saved) return;
    // The current source's key is taken before the reopen, because reopening loses the cursor
    // position; it stays invalid when the query was not active.
    const QVariant site = m_dm.IBQueryEmisSrc.active() ? m_dm.IBQueryEmisSrc[QStringLiteral("SITE_ID")].value() : QVariant();
    const QVariant src = m_dm.IBQueryEmisSrc.active() ? m_dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].value() : QVariant();
    ReopenObjectData();
    if (m_dm.IBQueryEmisSrc.active() && site.isValid())
        m_dm.IBQueryEmisSrc.locate(obj::kKeyEmissionSrc, {site, src});
}

bool EmissionEditor::exportToReports(int kind)
{
    // On failure it returns false and shows no message of its own.
    if (!m_dm.ExportToReportDatabase(kind)) return false;
    showMessage(QStringLiteral("Експорт завершено"), QStringLiteral("Експорт"), MsgIcon::Information);
    return true;
}

bool EmissionEditor::exportToAllReports()
{
    // Kinds are exported in the order 1, 2, 3, and one message is shown only after all three
    // succeed.
    for (int kind : {1, 2, 3})
        if (!m_dm.ExportToReportDatabase(kind)) return false;
    showMessage(QStringLiteral("Експорт завершено"), QStringLiteral("Експорт"), MsgIcon::Information);
    return true;
}

bool EmissionEditor::exportDbfSet()
{
    if (!m_dm.StateOpen) {
        showMessage(QStringLiteral("Дані об'єкта не відкрито"), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    // The set is made of what the user sees: a save that fails (it has told why) stops it.
    for (db::Dataset* ds : m_dm.editableDatasets())
        if (!m_dm.SaveDataset(*ds)) return false;
    // The target folder is "kvota.dat", resolved under the project path.
    const QString folder = files::resolve(m_project.projectPath(), QStringLiteral("kvota.dat"));
    arm::ExportOutcome out;
    // A failure to create the folder or to export lands in the outcome's errors, so one message
    // reports both kinds of failure.
    try {
        files::makePath(folder);
        out = m_dm.ExportDbfSet(folder);
    } catch (const Error& e) {
        out.errors << e.message();
    }
    // Every outcome's message starts with the folder path, including failures.
    const QString text = QStringLiteral("Для завершення експорту слід відкрити БД у Квоті6Х+: \r\n") + QDir::toNativeSeparators(folder) +
                         QStringLiteral("\r\n");
    if (out.ok()) {
        showMessage(text + QStringLiteral("Експорт завершено успішно"), QStringLiteral("Експорт завершено"), MsgIcon::Information);
        return true;
    }
    showMessage(text + QStringLiteral("В процесі експорту виникли деякі помилки: \r\n") + out.text(), QStringLiteral("Експорт"),
                MsgIcon::Error);
    return false;
}

bool EmissionEditor::importDbfSet()
{
    const QString file = seams().fileDialogs->openFile(QStringLiteral("Вкажіть місцезнаходження БД АРМ-АЕР (файл CITY.DBF)"),
                                                       m_project.projectPath(), QStringLiteral("БД АРМ-АЕР (city.dbf CITY.DBF *.DBF *.dbf)"));
    if (file.isEmpty()) return false;
    // Only the folder of the picked file is used, whatever file name the user chose.
    return importDbfSetFrom(QFileInfo(file).absolutePath());
}

bool EmissionEditor::hasUnsavedEdits()
{
    for (db::Dataset* ds : m_dm.editableDatasets())
        if (ds->active() && ((ds->editing() && ds->modified()) || ds->updatesPending())) return true;
    return false;
}

bool EmissionEditor::readyToReplace(const QString& question)
{
    // An empty question skips the confirmation; a paste that does not replace passes an empty one.
    if (!question.isEmpty() && !askYesNo(question, QStringLiteral("Увага"))) return false;
    if (!m_dm.StateOpen || !hasUnsavedEdits()) return true;
    const Answer a = seams().messages->show(QStringLiteral("Зміни в даних об'єкта ще не збережено. Зберегти їх перед імпортом?"),
                                            QStringLiteral("Увага"), MsgIcon::Question, BtnYes | BtnNo | BtnCancel);
    // Cancel, or any answer other than Yes or No, stops here with nothing saved or dropped.
    if (a != Answer::Yes && a != Answer::No) return false;
    for (db::Dataset* ds : m_dm.editableDatasets()) {
        if (a == Answer::Yes) {
            if (!m_dm.SaveDataset(*ds)) return false; // it has told why; nothing is imported
        } else if (ds->active()) {
            if (ds->editing()) ds->cancel();
            ds->cancelUpdates();
        }
    }
    return true;
}

QString EmissionEditor::existingStateFile() const
{
    // State 0 is the existing state; its file is found in the project data folder without regard
    // to letter case.
    return files::findNoCase(files::resolve(m_project.projectPath(), obj::kProjectDataDir), obj::stateFileName(0));
}

bool EmissionEditor::showReplaced(const QString& failure)
{
    // Only on success does the selection move to the existing state; after a failure the state
    // shown before comes back.
    if (failure.isEmpty()) m_project.setSelectedState(0);
    // Reopens in both cases, because every caller closed the data before rewriting the file.
    ReopenObjectData();
    if (failure.isEmpty()) return true;
    showMessage(failure, QStringLiteral("Помилка"), MsgIcon::Error);
    return false;
}

bool EmissionEditor::importDbfSetFrom(const QString& folder)
{
    // A trailing separator is added so the message can append "city.dbf" directly.
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath() + u'/');
    if (!arm::hasCityFile(folder)) {
        showMessage(QStringLiteral("Файл ") + shown + QStringLiteral("city.dbf") + QStringLiteral(" не знайдено"), QStringLiteral("Помилка"),
                    MsgIcon::Error);
        return false;
    }
    if (!readyToReplace(QStringLiteral("Дані існуючого стану об'єкта (джерела, ГОУ, викиди, речовини, виробництва і проммайданчики) "
                                       "буде замінено даними БД АРМ-АЕР з каталогу %1. Продовжити?")
                            .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()))))
        return false;
    QHash<qint64, qint64> byGdkCode;
    // The substance map is built before anything is closed, so a failure here leaves the editor
    // showing its data.
    try {
        byGdkCode = m_dm.substancesByGdkCode();
    } catch (const Error& e) {
        showMessage(QStringLiteral("Помилка при підготовці до імпорту даних: ") + e.message(), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    // The file path is taken while the project is known to be unchanged, then the data is closed
    // so the importer writes the file without the editor's datasets on it.
    const QString database = existingStateFile();
    CloseObjectData();
    arm::TFormImportArm import(folder);
    import.setSubstanceReference(std::move(byGdkCode));
    // `Import` returns the failure text, which is empty on success.
    return showReplaced(import.Import(database));
}

bool EmissionEditor::importXml()
{
    const QString file = seams().fileDialogs->openFile(QStringLiteral("Вкажіть місцезнаходження файлу XML"), m_project.projectPath(),
                                                       QStringLiteral("XML (*.XML *.xml)"));
    if (file.isEmpty()) return false;
    return importXmlFrom(file);
}

bool EmissionEditor::importXmlFrom(const QString& file)
{
    // `isFile` rejects both a missing path and a directory.
    if (!QFileInfo(file).isFile()) {
        showMessage(QStringLiteral("Файл ") + QDir::toNativeSeparators(file) + QStringLiteral(" не знайдено"), QStringLiteral("Помилка"),
                    MsgIcon::Error);
        return false;
    }
    if (!readyToReplace(QStringLiteral("Дані існуючого стану об'єкта (джерела, ГОУ, викиди, речовини, виробництва і проммайданчики) "
                                       "буде замінено даними з файлу %1. Продовжити?")
                            .arg(QDir::toNativeSeparators(file))))
        return false;
    const QString database = existingStateFile();
    CloseObjectData();
    xml::TDataModuleIXML module;
    const xml::XmlImportOutcome out = module.ImportXml(file, database);
    // A failed import shows its message as an error through `showReplaced`; a successful one shows
    // the same field as information.
    if (!showReplaced(out.imported ? QString() : out.message)) return false;
    showMessage(out.message, QStringLiteral("Імпорт даних з XML"), MsgIcon::Information);
    return true;
}

bool EmissionEditor::pasteFromClipboard() { return pasteRtf(seams().clipboard->rtf()); }

bool EmissionEditor::pasteRtf(const QByteArray& rtf)
{
    const std::vector<QStringList> table = rtf::readRtfTable(rtf);
    // An empty table, or a first row without cells, counts as no table.
    if (table.empty() || table.front().isEmpty()) {
        showMessage(QStringLiteral("Буфер обміну не містить табличних даних"), QStringLiteral("Вставка..."), MsgIcon::Warning);
        return false;
    }
    PasteChoice choice;
    // Without a callback set, the paste stops silently, just as when the user cancels.
    if (!choosePasteColumns || !choosePasteColumns(int(table.front().size()), choice)) return false;
    // `checkPasteChoice` gives the reason the choice is unusable, or an empty text.
    if (const QString why = checkPasteChoice(choice); !why.isEmpty()) {
        showMessage(why, QStringLiteral("Вставка..."), MsgIcon::Warning);
        return false;
    }
    const QString question = QStringLiteral("Усі попередні записи таблиці «%1» існуючого стану об'єкта (і все, що від них залежить) "
                                            "буде видалено перед вставкою. Продовжити?")
                                 .arg(QString::fromUtf8(pasteTargets()[size_t(choice.target)].name));
    // Only a replacing paste asks for confirmation; any paste still has its unsaved edits saved or
    // dropped first.
    if (!readyToReplace(choice.replace ? question : QString())) return false;
    const QString database = existingStateFile();
    CloseObjectData();
    QString failure;
    xml::TDataModuleIXML module;
    // All rows go into one transaction that is committed only at the end, so an error skips the
    // commit and the table keeps its old rows.
    try {
        module.OpenXmlDatabase(database);
        pasteRows(module.IBTransaction, choice, table);
        module.IBTransaction.commit();
    } catch (const Error& e) {
        failure = QStringLiteral("Дані не вставлено, таблицю не змінено: ") + e.message();
    }
    // The import database is closed on both paths, before the editor reopens the file.
    module.CloseXmlDatabase();
    return showReplaced(failure);
}

bool EmissionEditor::goToCalculation()
{
    // Kind 3 is the third report transfer, made here without the completion message.
    if (!m_dm.ExportToReportDatabase(3)) return false;
    if (openCalculationTask) openCalculationTask();
    return true;
}

void EmissionEditor::ComboBoxPersChange(int index)
{
    // The old state is closed before the selection changes, so the reopen opens the newly selected
    // state.
    CloseObjectData();
    m_project.setSelectedState(index);
    ReopenObjectData();
}

void EmissionEditor::addPerspective()
{
    QStringList items = m_project.states();
    // Nothing is added when the list is empty or already holds the existing state plus
    // `kMaxPerspectives` perspectives.
    if (items.isEmpty() || items.size() >= 1 + obj::kMaxPerspectives) return;
    // The new label's year is the base year plus the new index: with base 2020 and two states, it
    // reads "Перспектива: 2022".
    items << QStringLiteral("Перспектива: %1").arg(m_dm.GetBaseYear() + int(items.size()));
    m_project.setStates(items, int(items.size()) - 1);
    // Selects the new perspective; the call closes the data, sets the index again and reopens.
    ComboBoxPersChange(int(items.size()) - 1);
}

void EmissionEditor::deletePerspective()
{
    const QStringList items = m_project.states();
    // Index 0 is the existing state and is never removed.
    if (items.size() < 2) {
        showMessage(QStringLiteral("Не допускається видаляти зі списку існуючий стан!"), QStringLiteral("Увага!"), MsgIcon::Error);
        return;
    }
    const int last = int(items.size()) - 1;
    // Only the last perspective can be deleted: with base 2020 and three states, the question
    // names 2022.
    const int year = m_dm.GetBaseYear() + last;
    if (!askYesNo(QStringLiteral("Видалити всі дані на перспективу стосовно %1 року?").arg(year),
                  QStringLiteral("Видалити перспективу?")))
        return;
    try {
        CloseObjectData();
        // The file is not touched if closing did not release the state.
        if (m_dm.StateOpen) throw Error(QStringLiteral("the state is still open"));
        const QString file = files::findNoCase(files::resolve(m_project.projectPath(), obj::kProjectDataDir), obj::stateFileName(last));
        if (QFileInfo::exists(file)) {
            // A file another program holds must not be deleted under it: attaching tells.
            db::Connection probe;
            probe.setDatabaseName(file);
            probe.connect();
            probe.disconnect();
            if (!QFile::remove(file)) throw IoError(QStringLiteral("Не вдалося видалити файл ") + file);
        }
        const int selected = m_project.selectedState();
        // Drops the last label; if it was the selected one, the perspective before it is selected.
        m_project.setStates(items.mid(0, last), selected == last ? last - 1 : selected);
        ComboBoxPersChange(m_project.selectedState());
    } catch (const Error&) {
        // Back to the existing state, which is always there.
        m_project.setSelectedState(0);
        ComboBoxPersChange(0);
    }
}

void EmissionEditor::setBaseYear(int year)
{
    // The labels are rewritten right after, so they show years counted from the new base.
    m_dm.SetBaseYear(year);
    RelabelStates();
}

QStringList EmissionEditor::showMeasures()
{
    const int count = int(m_project.states().size());
    // Measures need the existing state plus at least one perspective.
    if (count < 2) {
        showMessage(QStringLiteral("Заходи можна переглядати лише за умови наявності перспективи"), QStringLiteral("Увага"),
                    MsgIcon::Information);
        return {};
    }
    return plannedMeasures(m_project.projectPath(), m_dm.GetBaseYear(), count);
}

void EmissionEditor::emissionsToEvolving()
{
    // Each emission of site 1 is copied with evolving source number 1.
    const QString sql = QStringLiteral(
        "insert into evolving_data (site_id, emissrc_id, evolsrc_id, subst_id, emis_type, mgm3, gs, kgh) "
        "select site_id, emissrc_id, 1, subst_id, emis_type, mgm3, gs, kgh from emission_data where site_id = 1");
    db::Connection conn;
    // Uses its own connection to the existing state's file, separate from the data module's
    // transaction.
    conn.setDatabaseName(files::findNoCase(files::resolve(m_project.projectPath(), obj::kProjectDataDir), obj::stateFileName(0)));
    // The statement text is shown before it runs.
    seams().messages->show(sql, QString(), MsgIcon::None, BtnOk);
    try {
        conn.connect();
        db::Transaction tra(conn);
        tra.start();
        db::Statement(tra, sql).execute();
        tra.commitRetaining();
        tra.commit();
        conn.disconnect();
    } catch (const Error& e) {
        seams().messages->show(e.message(), QString(), MsgIcon::None, BtnOk);
    }
    // Reopens whatever the outcome, so the editor shows the rows the statement may have added.
    ReopenObjectData();
}

void EmissionEditor::takePickedSubstance(db::Dataset& row, db::Dataset& list)
{
    if (list.isEmpty()) return;
    const qint64 id = list[QStringLiteral("SUBST_ID")].asLargeInt();
    // A pick from the object's own substance list needs no adding; a pick from the reference is
    // added to the object first, and if that fails the row is left untouched.
    if (&list != &m_dm.IBQuerySubst && !m_dm.addSubstanceFromReference(id, list[QStringLiteral("SUBST_NAME")].asString())) return;
    if (!row.editing()) row.edit();
    row[QStringLiteral("SUBST_ID")].setValue(qlonglong(id));
}

bool EmissionEditor::takePickedProduction(db::Dataset& list)
{
    db::Dataset& evol = m_dm.IBQueryEvolSrc;
    if (list.isEmpty() || !evol.active()) return false;
    bool ok = false;
    const int code = list[QStringLiteral("PROD_ID")].asString().toInt(&ok);
    // `toInt` fails on any code that is not a whole number, such as an industry or a group code.
    if (!ok) return false; // an industry or a group of the classifier: no production number
    // When adding from the reference fails, it returns true but leaves the evolving source
    // unchanged.
    if (&list != &m_dm.IBQueryPro && !m_dm.addProductionFromReference(code, list[QStringLiteral("PROD_NAME")].asString())) return true;
    if (!evol.editing()) evol.edit();
    evol[QStringLiteral("PROD_ID")].setValue(code);
    return true;
}

void EmissionEditor::CompleteSourceGeometry()
{
    db::Dataset& src = m_dm.IBQueryEmisSrc;
    // Nothing is done when the source query is inactive, or when it is empty and not inserting a
    // row.
    if (!src.active() || (src.isEmpty() && !src.editing())) return;
    db::Field& d = src[QStringLiteral("DIAMETER")];
    db::Field& v = src[QStringLiteral("VOLUME")];
    db::Field& s = src[QStringLiteral("SPEED")];
    // π is taken as a long double and narrowed to double.
    constexpr double pi = std::numbers::pi_v<long double>;
    // A zero divisor ends the action silently with the row in edit mode: nothing infinite or
    // undefined is ever stored.
    auto quotient = [](double a, double b) {
        if (b == 0 || !std::isfinite(a / b)) throw db::Abort();
        return a / b;
    };
    if (filled(d)) {
        // Cross-section area is π·d²/4: d = 0.5 gives about 0.19635, so a volume of 2 gives a
        // speed of about 10.19.
        const double area = pi * d.asFloat() * d.asFloat() / 4.0;
        // Only a single missing value is computed; when volume and speed are both filled or both
        // empty, nothing changes.
        if (filled(v) && !filled(s)) {
            src.edit();
            s.setValue(quotient(v.asFloat(), area));
        }
        if (!filled(v) && filled(s)) {
            src.edit();
            v.setValue(s.asFloat() * area);
        }
    } else if (filled(v) && filled(s)) {
        src.edit();
        // The diameter comes from area = V/S, so d = 2·√(V/(S·π)): V = 2 and S = 10.19 give q ≈
        // 0.0625 and d ≈ 0.5.
        const double q = quotient(v.asFloat(), s.asFloat()) / pi;
        if (q < 0) throw db::Abort(); // no real diameter
        d.setValue(2.0 * std::sqrt(q));
    }
    db::Dataset& evol = m_dm.IBQueryEvolSrc;
    // A first evolving source is created only when the source has a key and has none yet. It takes
    // `v` after any computation above, so a volume just derived is copied, along with vent 0,
    // number 1 and load 1.0.
    if (filled(src[QStringLiteral("SITE_ID")]) && filled(src[QStringLiteral("EMISSRC_ID")]) && evol.active() && evol.isEmpty()) {
        const QVariant site = src[QStringLiteral("SITE_ID")].value(), id = src[QStringLiteral("EMISSRC_ID")].value();
        const QVariant volume = v.value(), temp = src[QStringLiteral("TEMP")].value();
        evol.append();
        evol[QStringLiteral("SITE_ID")].setValue(site);
        evol[QStringLiteral("EMISSRC_ID")].setValue(id);
        evol[QStringLiteral("VENT_ID")].setValue(0);
        evol[QStringLiteral("EVOLSRC_NUM")].setValue(1);
        evol[QStringLiteral("LOAD")].setValue(1.0);
        evol[QStringLiteral("VOLUME")].setValue(volume);
        evol[QStringLiteral("TEMP")].setValue(temp);
    }
}

// Fills a source's evolving source from the source row: a row is created when there is none,
// defaults go only into null fields, and volume and temperature are always overwritten.
void EmissionEditor::CompleteEvolvingSource()
{
    db::Dataset& src = m_dm.IBQueryEmisSrc;
    db::Dataset& evol = m_dm.IBQueryEvolSrc;
    if (!src.active() || !evol.active()) return;
    if (!filled(src[QStringLiteral("SITE_ID")]) || !filled(src[QStringLiteral("EMISSRC_ID")])) return;
    const QVariant site = src[QStringLiteral("SITE_ID")].value(), id = src[QStringLiteral("EMISSRC_ID")].value();
    const QVariant volume = src[QStringLiteral("VOLUME")].value(), temp = src[QStringLiteral("TEMP")].value();
    if (evol.isEmpty()) {
        evol.append();
        evol[QStringLiteral("SITE_ID")].setValue(site);
        evol[QStringLiteral("EMISSRC_ID")].setValue(id);
    } else {
        evol.edit();
    }
    // Existing vent, number and load values are kept; only nulls receive the defaults.
    if (evol[QStringLiteral("VENT_ID")].isNull()) evol[QStringLiteral("VENT_ID")].setValue(0);
    if (evol[QStringLiteral("EVOLSRC_NUM")].isNull()) evol[QStringLiteral("EVOLSRC_NUM")].setValue(1);
    if (evol[QStringLiteral("LOAD")].isNull()) evol[QStringLiteral("LOAD")].setValue(1.0);
    evol[QStringLiteral("VOLUME")].setValue(volume);
    evol[QStringLiteral("TEMP")].setValue(temp);
}

} // namespace aeris::editor
