#pragma once
// An engine task as the engine's tests write it: every input file of the engine's templates in
// the exchange folder <dir>/FILES, with the records given (field number → text); the empty
// result template in <dir>.

#include "DBF.h"
#include "u_dbfmake.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <map>
#include <vector>

namespace aeris::test {

using EngineRecord = std::map<int, QString>;
using EngineFiles = std::map<QString, std::vector<EngineRecord>>;

// False when the templates' definitions cannot be read.
inline bool writeEngineTask(const QString& dir, const EngineFiles& files)
{
    const QString folder = QDir(dir).filePath(QStringLiteral("FILES"));
    QDir().mkpath(folder);
    QFile def(QStringLiteral(AERIS_ENGINE_DEF));
    if (!def.open(QIODevice::ReadOnly)) return false;
    for (const auto& [name, fields] : dbf::parseDefinitions(QString::fromUtf8(def.readAll()))) {
        const bool result = name == QLatin1String("ras_dsx.dbf");
        const QString path = result ? QDir(dir).filePath(name) : QDir(folder).filePath(name);
        dbf::makeTable(path, fields);
        if (result) continue;
        const auto records = files.find(name);
        if (records == files.end()) continue;
        dbf::TDBF t;
        t.setTableName(path);
        t.Open();
        for (const EngineRecord& rec : records->second) {
            t.Append();
            for (const auto& [field, value] : rec) t.SetFieldData(field, value);
            t.Post();
        }
        t.Close();
    }
    return true;
}

} // namespace aeris::test
