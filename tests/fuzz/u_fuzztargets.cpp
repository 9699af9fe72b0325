/*
 * Fuzz entry points, each feeding raw bytes to one reader: DBF tables, ini documents, the RTF
 * document engine, RTF tables, XML and the dispersion task loader. Inputs that need a file are
 * written into a scratch temporary folder. The document and task targets build their costly setup
 * on first use, behind static pointers, and keep it across inputs until releaseTargets deletes it.
 * The readers' own exceptions are caught as ordinary refusals; only broken expectations go through
 * fault. targets() holds the names the harness and the regression test use.
 */
#include "u_fuzztargets.h"

#include "DBF.h"
#include "d_xml.h"
#include "genrtf.h"
#include "task.h"
#include "u_codepage.h"
#include "u_dataset.h"
#include "u_dbfmake.h"
#include "u_error.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_rtftable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>

namespace aeris::fuzz {

namespace {

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken expectation of a reader that returned: reported and ended like a crash, so the
// fuzzer keeps the input.
[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz target fault: %s\n", what);
    std::fflush(stderr);
    // abort rather than an exception: the readers' exceptions are caught as refusals, so only an
    // abort is seen as a crash.
    std::abort();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write also counts as failure; otherwise the reader would see a truncated input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fault("cannot write the input into a temporary file");
}

// A temporary folder of the targets' own, kept until releaseTargets().
QTemporaryDir*& scratchPointer()
{
    // Returned by reference, so releaseTargets can delete the folder and reset the pointer to
    // null.
    static QTemporaryDir* dir = nullptr;
    return dir;
}

QTemporaryDir& scratchDir()
{
    QTemporaryDir*& dir = scratchPointer();
    // Created on first use; a folder that could not be made aborts every target that needs it.
    if (!dir) dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/aeris-fuzz-XXXXXX"));
    if (!dir->isValid()) fault("no temporary folder");
    return *dir;
}

// ---- documents: a small database read once; the datasets stay open, so the engine only
// navigates them.
struct DocumentState {
    // Members are built in declaration order: the folders before paths, and the connection before
    // the transaction that refers to it.
    QTemporaryDir program{QDir::tempPath() + QStringLiteral("/aeris-fuzz-XXXXXX")};
    QTemporaryDir project{QDir::tempPath() + QStringLiteral("/aeris-fuzz-XXXXXX")};
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    db::Connection conn;
    db::Transaction tra{conn};
    std::unique_ptr<db::Dataset> table, main, list, empty;

    DocumentState()
    {
        paths.setProjectDir(project.path());
        QDir(program.path()).mkpath(QStringLiteral("Template"));
        const QString path = program.filePath(QStringLiteral("t.fdb"));
        db::Connection::createDatabase(path, 4096, QStringLiteral("WIN1251"), db::standardConnectParams());
        conn.setDatabaseName(path);
        conn.connect();
        // The table is created outside the transaction, which starts only for the inserts.
        conn.executeImmediate(QStringLiteral("create table T (ID integer not null primary key, GRP varchar(20), NAME varchar(40))"));
        tra.start();
        // Three rows: the second holds braces and a backslash, which RTF text must escape, and the
        // third holds Cyrillic text for the WIN1251 charset.
        const char* rows[][2] = {{"X", "a"}, {"X", "{b}\\"}, {"Y", "значення"}};
        int id = 1;
        for (const auto& r : rows) {
            db::Statement s(tra, QStringLiteral("insert into T (ID, GRP, NAME) values (:id, :g, :n)"));
            s.setParam(QStringLiteral("id"), id++);
            s.setParam(QStringLiteral("g"), QString::fromUtf8(r[0]));
            s.setParam(QStringLiteral("n"), QString::fromUtf8(r[1]));
            s.execute();
        }
        // Table mode: GRP groups the rows, NAME follows it.
        table = dataset(QString());
        table->setTag(1);
        table->declareField(QStringLiteral("GRP")).setTag(2);
        table->declareField(QStringLiteral("NAME")).setTag(3);
        // Field mode: a section filled from slot 1, a value, a value with a separator.
        main = dataset(QStringLiteral("where ID = 1"));
        label(*main, "ID", -1, "SEC");
        label(*main, "NAME", 1, "Назва");
        label(*main, "GRP", 11, "GRP");
        // No filter, so all three rows in ID order.
        list = dataset(QString());
        label(*list, "NAME", 11, "NAME");
        label(*list, "GRP", 1, "-");
        // ID < 0 matches nothing, which gives an open dataset with no rows.
        empty = dataset(QStringLiteral("where ID < 0"));
        label(*empty, "NAME", 1, "NAME");
        // Opened once here; each input only points a new engine at them.
        for (db::Dataset* d : {table.get(), main.get(), list.get(), empty.get()}) d->open();
    }
    ~DocumentState()
    {
        for (db::Dataset* d : {table.get(), main.get(), list.get(), empty.get()}) d->close();
        // Rolled back only if the transaction is still active.
        if (tra.active()) tra.rollback();
        conn.disconnect();
    }
    std::unique_ptr<db::Dataset> dataset(const QString& where)
    {
        auto ds = std::make_unique<db::Dataset>();
        ds->setTransaction(&tra);
        ds->setSql(QStringLiteral("select * from T ") + where + QStringLiteral(" order by ID"));
        return ds;
    }
    static void label(db::Dataset& d, const char* field, int tag, const char* text)
    {
        db::Field& f = d.declareField(QString::fromLatin1(field));
        f.setTag(tag);
        f.setDisplayLabel(QString::fromUtf8(text));
    }
};

DocumentState*& documentState()
{
    static DocumentState* state = nullptr;
    return state;
}

// ---- the dispersion task: a valid task written once; each input replaces one of its files,
// which is put back afterwards.
struct TaskState {
    QString folder, ini;
    std::vector<QString> files;          // the input files in the order of the definitions
    std::map<QString, QByteArray> valid; // their valid bytes

    TaskState()
    {
        QTemporaryDir& dir = scratchDir();
        folder = dir.filePath(QStringLiteral("FILES"));
        ini = dir.filePath(QStringLiteral("dispex.ini"));
        QDir().mkpath(folder);
        using Record = std::map<int, QString>;
        std::map<QString, std::vector<Record>> records;
        records[QStringLiteral("city.dbf")] = {{{1, "1"}, {3, "25"}, {5, "7"}, {6, "200"}, {7, "90"}}};
        records[QStringLiteral("prom_pl.dbf")] = {{{1, "1"}, {2, "1"}, {4, "0"}, {5, "0"}, {6, "0"}}};
        records[QStringLiteral("istochn.dbf")] = {{{1, "1"}, {2, "1"}, {3, "1"}, {5, "444"}, {6, "1"}, {7, "0"}, {8, "0"},
                                                    {11, "35"}, {12, "1.4"}, {13, "10.7757"}, {14, "125"}},
                                                   {{1, "1"}, {2, "1"}, {3, "2"}, {5, "555"}, {6, "1"}, {7, "100"}, {8, "0"},
                                                    {9, "200"}, {10, "50"}, {11, "10"}, {12, "5"}, {13, "1"}, {14, "20"}}};
        records[QStringLiteral("sostav.dbf")] = {{{1, "1"}, {2, "1"}, {3, "1"}, {4, "330"}, {6, "10"}},
                                                  {{1, "1"}, {2, "1"}, {3, "2"}, {4, "301"}, {6, "2"}}};
        records[QStringLiteral("substan.dbf")] = {{{1, "330"}, {3, "0.5"}, {4, "1"}}, {{1, "301"}, {3, "0.2"}, {4, "1"}}};
        records[QStringLiteral("f_r1.dbf")] = {{{1, "1"}, {3, "0"}, {4, "5"}, {16, "10"}}};
        QFile def(QStringLiteral(AERIS_ENGINE_DEF));
        if (!def.open(QIODevice::ReadOnly)) fault("cannot read the engine's DBF definitions");
        for (const auto& [name, fields] : dbf::parseDefinitions(QString::fromUtf8(def.readAll()))) {
            // ras_dsx.dbf is never made here.
            if (name == QLatin1String("ras_dsx.dbf")) continue;
            const QString path = QDir(folder).filePath(name);
            dbf::makeTable(path, fields);
            dbf::TDBF t;
            t.setTableName(path);
            t.Open();
            // records[name] adds an empty list for a table with no rows given, so such a table is
            // made empty.
            for (const Record& rec : records[name]) {
                t.Append();
                for (const auto& [field, value] : rec) t.SetFieldData(field, value);
                t.Post();
            }
            t.Close();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) fault("cannot read a task file back");
            // The bytes as written are kept, so each file can be put back after an input.
            valid[path] = f.readAll();
            files.push_back(path);
        }
        valid[ini] = "[Calculation]\r\nMaxParts=40\r\n[Map]\r\nZone=1\r\n";
        files.push_back(ini);
        writeFile(ini, valid[ini]);
        // The valid task must load, or every input would only test the first refusal.
        try {
            dispex::loadTask(folder.toStdString(), ini.toStdString());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the valid task does not load: %s\n", e.what());
            fault("the valid task does not load");
        }
    }
};

TaskState*& taskState()
{
    static TaskState* state = nullptr;
    return state;
}

} // namespace

void fuzzDbf(const std::uint8_t* data, std::size_t size)
{
    const QString path = scratchDir().filePath(QStringLiteral("input.dbf"));
    writeFile(path, bytesOf(data, size));
    dbf::TDBF t;
    t.setTableName(path);
    t.setReadOnly(true);
    try {
        t.Open();
        (void)t.codePageByte();
        for (int f = 1; f <= t.FieldCount(); ++f) (void)t.fieldInfo(f);
        // First is called only on a non-empty table, while Last runs even on an empty one.
        if (t.RecordCount() > 0) t.First();
        for (int r = 0; r < t.RecordCount(); ++r) {
            for (int f = 1; f <= t.FieldCount(); ++f) (void)t.GetFieldData(f);
            t.Next();
        }
        t.Last();
        t.Close();
    } catch (const std::exception&) {
        // A file the reader refuses: told to the user, nothing else happens.
    }
}

void fuzzIni(const std::uint8_t* data, std::size_t size)
{
    // Bytes are decoded as CP1251 before parsing.
    const IniDocument doc = IniDocument::parse(codepage::fromCp1251(bytesOf(data, size)));
    for (const QString& section : doc.sections()) {
        if (!doc.hasSection(section)) fault("a listed section is not found");
        for (const QString& key : doc.keys(section)) {
            if (!doc.hasKey(section, key)) fault("a listed key is not found");
            (void)doc.value(section, key);
        }
    }
    // What is written reads back as the same document.
    const QString once = doc.serialize();
    IniDocument again = IniDocument::parse(once);
    // The check starts from the first serialization: parsing the raw input may lose things, but
    // serialize then parse must be stable.
    if (again.serialize() != once) fault("a serialized document reads back otherwise");
    // Edits keep it readable.
    again.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value"));
    // Written as Fuzz/Key and read as fuzz/KEY, so section and key lookups must ignore case.
    if (again.value(QStringLiteral("fuzz"), QStringLiteral("KEY")) != QLatin1String("value")) fault("a value written is not read");
    const QStringList sections = again.sections();
    if (!sections.isEmpty()) {
        const QStringList keys = again.keys(sections.first());
        if (!keys.isEmpty()) again.removeKey(sections.first(), keys.first());
        again.removeSection(sections.first());
    }
    (void)IniDocument::parse(again.serialize());
}

void fuzzDocument(const std::uint8_t* data, std::size_t size)
{
    DocumentState*& state = documentState();
    if (!state) state = new DocumentState;
    DocumentState& s = *state;
    // The first byte picks the mode as data[0] % 4: byte 6 gives 2, the empty dataset with the
    // table. An empty input gives 3, no dataset.
    const int choice = size > 0 ? data[0] % 4 : 3;
    // The remaining bytes form the template, written over Template/doc.rtf for each input.
    const QByteArray templ = size > 0 ? bytesOf(data + 1, size - 1) : QByteArray();
    writeFile(s.program.filePath(QStringLiteral("Template/doc.rtf")), templ);
    // A new engine for each input; only the database and datasets persist.
    rtf::DocumentEngine engine(s.paths);
    switch (choice) {
    case 0: engine.datasets().set(0, s.table.get()); break;
    case 1:
        engine.datasets().set(0, s.main.get());
        engine.datasets().set(1, s.list.get());
        break;
    case 2:
        engine.datasets().set(0, s.empty.get());
        engine.datasets().set(1, s.table.get());
        break;
    default: break; // no dataset: the template is copied
    }
    (void)engine.GenerateDocument(QStringLiteral("doc"));
    // Recorded messages are dropped, so they do not pile up across inputs.
    s.ui.clear();
}

void fuzzRtfTable(const std::uint8_t* data, std::size_t size)
{
    (void)rtf::readRtfTable(bytesOf(data, size));
}

void fuzzXml(const std::uint8_t* data, std::size_t size)
{
    const xml::XmlReading r = xml::readXml(bytesOf(data, size));
    // A failure message together with tables is the one contradiction checked.
    if (!r.failure.isEmpty() && !r.tables.empty()) fault("a refused file gave rows");
}

void fuzzTask(const std::uint8_t* data, std::size_t size)
{
    TaskState*& state = taskState();
    if (!state) state = new TaskState;
    // An empty input still builds the state but tests nothing.
    if (size == 0) return;
    // The first byte picks the file to replace as data[0] % the number of files: with seven files,
    // byte 9 picks index 2.
    const QString& file = state->files[data[0] % state->files.size()];
    writeFile(file, bytesOf(data + 1, size - 1));
    try {
        (void)dispex::loadTask(state->folder.toStdString(), state->ini.toStdString());
    } catch (const std::exception&) {
        // Bad input: the engine names the file, the record and the field, and stops.
    }
    // Put back afterwards, so the next input again changes only one file of a valid task.
    writeFile(file, state->valid[file]);
}

const std::vector<Target>& targets()
{
    // The names are also the folder names under corpus and regressions.
    static const std::vector<Target> list = {
        {"dbf", fuzzDbf}, {"ini", fuzzIni}, {"document", fuzzDocument},
        {"rtftable", fuzzRtfTable}, {"xml", fuzzXml}, {"task", fuzzTask},
    };
    return list;
}

void releaseTargets()
{
    // Each pointer is reset to null after delete, so a later use builds its state anew rather than
    // reusing freed memory.
    delete documentState();
    documentState() = nullptr;
    delete taskState();
    taskState() = nullptr;
    delete scratchPointer();
    scratchPointer() = nullptr;
}

} // namespace aeris::fuzz
