// The printed forms of the inventory: the print datasets with the role of each column in the
// document, filled into the templates inv_21 … inv_24 and inv_title.
#include "d_inv.h"

#include "genrtf.h"

namespace aeris::reports {
namespace {

// A printed column and the field that groups it (its value is printed once per group).
struct PrintColumn {
    const char* field;
    const char* groupKey;
};

struct PrintForm {
    int number;
    const char* templ;
    std::vector<PrintColumn> columns;
};

const std::vector<PrintForm>& printForms()
{
    static const std::vector<PrintForm> forms = {
        {21, "inv_21",
         {{"PROD_SUM", "PROD_SUM"}, {"EMISSRC_ID", "EMISSRC_ID"}, {"VENT_ID", "VENT_ID"}, {"EVOLSRC_SUM", "EVOLSRC_SUM"},
          {"EVOLSRC_NUM", "EVOLSRC_SUM"}, {"TECHSTAGE", "EVOLSRC_SUM"}, {"LOAD", "EVOLSRC_SUM"}, {"VOLUME", "EVOLSRC_SUM"},
          {"TEMP", "EVOLSRC_SUM"}, {"SUBST_SUM", "SUBST_SUM"}, {"SUBST_NAME", "SUBST_SUM"}, {"CONC_MIN", "SUBST_SUM"},
          {"CONC_MAX", "SUBST_SUM"}, {"CONC_PROJ", "SUBST_SUM"}, {"CONC_TECH", "SUBST_SUM"}, {"METHOD", "SUBST_SUM"}}},
        {22, "inv_22",
         {{"EMISSRC_ID", "EMISSRC_ID"}, {"EMISSRC_NAME", "EMISSRC_ID"}, {"HEIGHT", "EMISSRC_ID"}, {"DIAMETER", "EMISSRC_ID"},
          {"X1", "EMISSRC_ID"}, {"Y1", "EMISSRC_ID"}, {"X2", "EMISSRC_ID"}, {"Y2", "EMISSRC_ID"}, {"ANGLE", "EMISSRC_ID"},
          {"VOLUME", "EMISSRC_ID"}, {"VELOCITY", "EMISSRC_ID"}, {"TEMP", "EMISSRC_ID"}, {"SUBST_SUM", "SUBST_SUM"},
          {"SUBST_NAME", "SUBST_SUM"}, {"GS_FACT", "SUBST_SUM"}, {"PROJ_SUM", "SUBST_SUM"}, {"CALC_SUM", "SUBST_SUM"},
          {"SUM", "SUBST_SUM"}, {"METHOD", "SUBST_SUM"}}},
        {23, "inv_23",
         {{"EMISSRC_ID", "EMISSRC_ID"}, {"VENT_ID", "VENT_ID"}, {"CHAIN_POS", "CHAIN_POS"}, {"CLASSCODE_SUM", "CHAIN_POS"},
          {"GOU_NAME", "CHAIN_POS"}, {"REPAIR_PER", "CHAIN_POS"}, {"REPAIR_DATE", "CHAIN_POS"}, {"VOLUME_IN", "CHAIN_POS"},
          {"TEMP_IN", "CHAIN_POS"}, {"VOLUME_OUT", "CHAIN_POS"}, {"TEMP_OUT", "CHAIN_POS"}, {"SUBST_SUM", "SUBST_SUM"},
          {"SUBST_NAME", "SUBST_SUM"}, {"STAGE", "SUBST_SUM"}, {"CONC_IN", "SUBST_SUM"}, {"EFFECT", "SUBST_SUM"},
          {"CONC_OUT", "SUBST_SUM"}, {"CONTROL", "SUBST_SUM"}}},
        {24, "inv_24",
         {{"PROD_SUM", "PROD_SUM"}, {"PRODUCT_SUM", "PRODUCT_SUM"}, {"PRODUCT_UNIT", "PRODUCT_SUM"},
          {"PRODUCT_QUAN", "PRODUCT_SUM"}, {"MATERIAL_SUM", "MATERIAL_SUM"}, {"MATERIAL_UNIT", "MATERIAL_SUM"},
          {"MATERIAL_QUAN", "MATERIAL_SUM"}, {"SUBST_SUM", "SUBST_SUM"}, {"SUBST_NAME", "SUBST_SUM"},
          {"FACT_UNIT", "SUBST_SUM"}, {"EMIS_FACT", "SUBST_SUM"}, {"SPEC_SUM", "SUBST_SUM"}}},
    };
    return forms;
}

// The title's fields and the placeholders of their values, in the order the page shows them
// (a page's placeholders are filled from the top down).
const std::pair<const char*, const char*> kTitleFields[] = {
    {"DIRECTOR", "ДИРЕКТОР"},    {"OBJ_NAME", "ОБ'ЄКТ"},       {"ADDRESS", "АДРЕСА"}, {"TEL", "ТЕЛЕФОН"},
    {"EXEC_ORG", "ОРГАНІЗАЦІЯ"}, {"EXECUTORS", "ВИКОНАВЦІ"}, {"FIN_DATE", "ДАТА"},
};

} // namespace

db::Dataset* TDataModuleInv::printDataset(int number)
{
    switch (number) {
    case 21: return &IBQuery21p;
    case 22: return &IBQuery22p;
    case 23: return &IBQuery23p;
    case 24: return &IBQuery24p;
    }
    return nullptr;
}

bool TDataModuleInv::produceDocument(db::Dataset& ds, const QString& templ)
{
    lastDocument.clear();
    rtf::DocumentEngine engine(m_paths);
    engine.datasets().set(0, &ds);
    const bool done = engine.GenerateDocument(templ);
    if (done) lastDocument = engine.outputPath(templ);
    ds.close(); // a document's rows are not kept once it is written
    return done;
}

void TDataModuleInv::PrintTable(int number)
{
    db::Dataset* ds = printDataset(number);
    if (!ds || !InventoryOpen) return;
    const auto form = std::find_if(printForms().begin(), printForms().end(), [&](const PrintForm& f) { return f.number == number; });
    // The printed columns stand first, in the order of the form's cells; each carries the
    // position of the field that groups it.
    QStringList order;
    for (const PrintColumn& c : form->columns) order << QString::fromLatin1(c.field);
    ds->close();
    ds->setFieldOrder(order);
    ds->open();
    ds->setTag(1);
    for (int i = 0; i < ds->fieldCount(); ++i) ds->field(i).setTag(0);
    for (const PrintColumn& c : form->columns)
        ds->field(QString::fromLatin1(c.field)).setTag(ds->field(QString::fromLatin1(c.groupKey)).index() + 1);
    produceDocument(*ds, QString::fromLatin1(form->templ));
}

void TDataModuleInv::PrintTitle()
{
    if (!InventoryOpen) return;
    IBQueryTitlep.close();
    QStringList order;
    for (const auto& [field, label] : kTitleFields) order << QString::fromLatin1(field);
    IBQueryTitlep.setFieldOrder(order);
    IBQueryTitlep.open();
    IBQueryTitlep.setTag(0);
    for (int i = 0; i < IBQueryTitlep.fieldCount(); ++i) IBQueryTitlep.field(i).setTag(0);
    for (const auto& [field, label] : kTitleFields) {
        db::Field& f = IBQueryTitlep.field(QString::fromLatin1(field));
        f.setTag(1);
        f.setDisplayLabel(QString::fromUtf8(label));
    }
    produceDocument(IBQueryTitlep, QStringLiteral("inv_title"));
}

} // namespace aeris::reports
