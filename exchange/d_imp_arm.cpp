#include "d_imp_arm.h"

#include "u_files.h"

#include <QDir>
#include <QFileInfo>

namespace aeris::arm {

bool hasCityFile(const QString& folder) { return QFileInfo(files::findNoCase(folder, QStringLiteral("city.dbf"))).isFile(); }

TFormImportArm::TFormImportArm(const QString& folder) : m_folder(folder) {}

QString TFormImportArm::Import(const QString& objectDatabase)
{
    Q_UNUSED(objectDatabase);
    return QStringLiteral("not yet");
}

} // namespace aeris::arm
