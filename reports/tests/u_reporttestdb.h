#pragma once
// What the report modules' tests share: the user's locale set for a test, rows of a query as
// the tests compare them, and a program folder with a report database's template, the
// reference and the printed forms, beside a project.

#include "u_fbclient.h"
#include "u_objecttables.h"
#include "u_paths.h"
#include "u_testdirs.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

namespace aeris::test {

// Each row of a query, its values joined by "/" (a null as "~", a number in its shortest form).
inline QStringList storedRows(db::Transaction& tra, const QString& sql, const QVariantList& params = {})
{
    db::Statement s(tra, sql);
    for (int i = 0; i < params.size(); ++i) s.setParam(i, params[i]);
    s.open();
    QStringList out;
    while (s.fetch()) {
        QStringList cells;
        for (size_t i = 0; i < s.columns().size(); ++i) {
            const QVariant v = s.value(int(i));
            cells << (v.isNull() ? QStringLiteral("~")
                                 : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                                                                   : v.toString());
        }
        out << cells.join(u'/');
    }
    return out;
}

// A program folder holding the database template `fdb`, the reference and the printed forms
// named by `forms`, and a project beside it.
struct ReportFolders {
    TempDir program, project;
    AppPaths paths{program.path()};

    ReportFolders(const char* fdb, const char* forms)
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        QDir().mkpath(program.file(QStringLiteral("Template")));
        program.copyTemplate(QLatin1String(fdb), QStringLiteral("Data/") + QLatin1String(fdb));
        program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
        const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/Template"));
        for (const QString& t : built.entryList({QLatin1String(forms)}))
            QFile::copy(built.filePath(t), program.file(QStringLiteral("Template/") + t));
        QDir().mkpath(project.file(QStringLiteral("aer.dat")));
        paths.setProjectDir(project.path());
    }
    // A printed document of the project, as written.
    QByteArray document(const QString& name) const
    {
        QFile f(project.file(QStringLiteral("out/") + name + QStringLiteral(".rtf")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace aeris::test
