#include "d_xml.h"

namespace aeris::xml {

void TDataModuleIXML::OpenXmlDatabase(const QString& objectDatabase)
{
    CloseXmlDatabase();
    IBDatabase.setDatabaseName(objectDatabase);
    IBDatabase.setParams(db::standardConnectParams());
    IBDatabase.connect();
    IBTransaction.start();
}

void TDataModuleIXML::CloseXmlDatabase()
{
    if (IBTransaction.active()) IBTransaction.rollback();
    if (IBDatabase.connected()) IBDatabase.disconnect();
}

XmlImportOutcome TDataModuleIXML::ImportXml(const QString& xmlFile, const QString& objectDatabase)
{
    Q_UNUSED(xmlFile);
    Q_UNUSED(objectDatabase);
    return {false, QStringLiteral("not yet")};
}

} // namespace aeris::xml
