// aeris-mksample <manifest.ini> <sample folder> <aeris-batch>
// Builds a worked example project at build time from SQL scripts, so that no database file is
// kept in the repository. The manifest (UTF-8, beside its scripts) names the project and its
// steps:
//   [Project]  Folder, Name, Comment, BaseYear: the project folder made in <sample folder> and
//              its aer.dat/aer_dat.ini and obj.ini;
//   [States]   n=scripts: state n's database is a copy of state n-1's (state 0: of the program's
//              Data/OBJ.FDB), as the program makes a new state, with the scripts run into it;
//   [Batch]    k=arguments: aeris-batch runs them in key order, "{project}" standing for the
//              project folder (the transfers into the report databases are the program's own);
//   [Reports]  file=scripts: the scripts run into aer.dat/<file> after the batch steps
//              (what the user completes in the report tables).
// The program folder is the batch tool's. The project is made under a temporary name beside
// its place and only a finished one replaces the previous build's, so a failed step leaves
// the old sample, never half of a new one.

#include "u_baseyear.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_ini.h"
#include "u_objschema.h"
#include "u_sqlscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

using namespace aeris;

namespace {

QString readUtf8(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw IoError(QStringLiteral("cannot read ") + path);
    return QString::fromUtf8(f.readAll());
}

// Every statement of the scripts in one transaction of the database: all of them or none.
void runScripts(const QString& database, const QStringList& scripts)
{
    db::Connection conn;
    conn.setDatabaseName(database);
    conn.setParams(db::standardConnectParams());
    conn.connect();
    {
        db::Transaction tra(conn);
        tra.start();
        for (const QString& script : scripts) {
            for (const QString& stmt : sqlscript::splitStatements(readUtf8(script))) {
                try {
                    db::Statement(tra, stmt).execute();
                } catch (const Error& e) {
                    throw Error(script + QStringLiteral(": ") + e.message() + QStringLiteral("\n--- in:\n") + stmt);
                }
            }
        }
        tra.commit();
    }
    conn.disconnect();
}

// "a.sql;b.sql": the scripts of a step, in order, beside the manifest.
QStringList scriptList(const QDir& scripts, const QString& value)
{
    QStringList list;
    for (const QString& name : value.split(u';', Qt::SkipEmptyParts)) list << scripts.filePath(name.trimmed());
    return list;
}

void runBatch(const QString& batch, const QString& project, const QString& arguments)
{
    QStringList args = arguments.split(u' ', Qt::SkipEmptyParts);
    for (QString& a : args)
        if (a == QLatin1String("{project}")) a = project;
    QProcess p;
    p.start(batch, args);
    // What the tool tells (its messages, the row counts) matters only when it fails.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("aeris-batch %1 failed (%2):\n%3").arg(arguments).arg(p.exitCode())
                        .arg(QString::fromUtf8(p.readAllStandardError())));
}

void fill(const IniDocument& manifest, const QDir& scripts, const QString& temp, const QString& batch)
{
    const QString project = QStringLiteral("Project");
    const QString data = QDir(temp).filePath(obj::kProjectDataDir);
    files::makePath(data);

    IniDocument ini;
    ini.setValue(QStringLiteral("OBJECT"), QStringLiteral("name"), manifest.value(project, QStringLiteral("Name")));
    ini.setValue(QStringLiteral("OBJECT"), QStringLiteral("comment"), manifest.value(project, QStringLiteral("Comment")));
    IniFile(QDir(data).filePath(obj::kProjectIni)).save(ini);
    // Saved whole rather than through obj::setBaseYear, whose locked update would leave its lock
    // file in the sample.
    const int year = manifest.value(project, QStringLiteral("BaseYear")).toInt();
    if (!obj::isBaseYear(year)) throw Error(QStringLiteral("no BaseYear in [Project] of the manifest"));
    IniDocument objIni;
    objIni.setValue(QStringLiteral("OBJ"), QStringLiteral("BaseYear"), QString::number(year));
    IniFile(obj::objIniPath(temp)).save(objIni);

    const QString states = QStringLiteral("States");
    QString previous = QDir(QFileInfo(batch).absolutePath()).filePath(QStringLiteral("Data/OBJ.FDB"));
    for (int n = 0; n <= obj::kMaxPerspectives && manifest.hasKey(states, QString::number(n)); ++n) {
        const QString file = QDir(data).filePath(obj::stateFileName(n));
        if (!files::copyIfAbsent(previous, file)) throw IoError(QStringLiteral("cannot copy ") + previous);
        runScripts(file, scriptList(scripts, manifest.value(states, QString::number(n))));
        previous = file;
    }
    for (const QString& k : manifest.keys(QStringLiteral("Batch"))) runBatch(batch, temp, manifest.value(QStringLiteral("Batch"), k));
    for (const QString& file : manifest.keys(QStringLiteral("Reports"))) {
        const QString database = QDir(data).filePath(file);
        if (!QFileInfo::exists(database)) throw Error(QStringLiteral("no %1 after the batch steps").arg(file));
        runScripts(database, scriptList(scripts, manifest.value(QStringLiteral("Reports"), file)));
    }
}

void build(const QString& manifestPath, const QString& sampleDir, const QString& batch)
{
    const QDir scripts = QFileInfo(manifestPath).absoluteDir();
    const IniDocument manifest = IniDocument::parse(readUtf8(manifestPath));
    const QString project = QStringLiteral("Project");
    const QString folder = manifest.value(project, QStringLiteral("Folder"));
    if (folder.isEmpty() || folder.contains(u'/')) throw Error(QStringLiteral("no Folder in [Project] of ") + manifestPath);

    files::makePath(sampleDir);
    const QString target = QDir(sampleDir).filePath(folder);
    const QString temp = QDir(sampleDir).filePath(QStringLiteral(".%1.building").arg(folder));
    QDir(temp).removeRecursively();
    try {
        fill(manifest, scripts, temp, batch);
    } catch (const Error&) {
        // The half-made project goes: the program folder ships whatever its Sample folder holds.
        QDir(temp).removeRecursively();
        throw;
    }
    QDir(target).removeRecursively();
    if (!QDir().rename(temp, target)) throw IoError(QStringLiteral("cannot rename ") + temp);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: aeris-mksample <manifest.ini> <sample folder> <aeris-batch>\n");
        return 2;
    }
    int rc = 0;
    try {
        build(QFileInfo(args[1]).absoluteFilePath(), QFileInfo(args[2]).absoluteFilePath(), QFileInfo(args[3]).absoluteFilePath());
    } catch (const Error& e) {
        std::fprintf(stderr, "aeris-mksample: %s\n", e.what());
        rc = 1;
    }
    db::shutdownClient();
    return rc;
}
