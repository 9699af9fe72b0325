// The layouts of the inventory tables 2.1–2.4. A header text may be split over neighbouring
// cells whose borders the mask suppresses, so that they read as one heading; the blanks inside
// the texts place the parts.
//
// Table 2.1 labels its two measured-concentration columns by the values they hold: "мін." over
// CONC_MIN, "макс." over CONC_MAX.
#include "u_inv_layouts.h"

namespace aeris::reports {
namespace {

// Таблиця 2.1: 16 columns, 2 header rows.
const LayoutColumn k21[] = {
    {"PROD_SUM", 80, {"Виробництво", nullptr}, 2, 0},
    {"EMISSRC_ID", 40, {"№\r\nдже-\r\nрела\r\nвикиду", nullptr}, 2, 1},
    {"VENT_ID", 40, {"№\r\nвент.\r\nуста-\r\nновки", nullptr}, 2, 3},
    {"EVOLSRC_SUM", 85, {" Джерело утвор", "Найменування"}, 1, 3},
    {"EVOLSRC_NUM", 35, {"ення", "К-сть"}, 0, 3},
    {"TECHSTAGE", 85, {"Етапи\r\nтехнологіч-\r\nного\r\nпроцесу", nullptr}, 2, 3},
    {"LOAD", 55, {"Заванта-\r\nження\r\nтехнол.\r\nоблад.", nullptr}, 2, 3},
    {"VOLUME", 65, {" Параметри", "Об'єм, м3/с"}, 1, 3},
    {"TEMP", 40, {"ПГПС", "Темп.,С"}, 0, 3},
    {"SUBST_SUM", 45, {"  Забруд", "  Код"}, 1, 9},
    {"SUBST_NAME", 100, {"нююча речовина", " Найменування"}, 0, 9},
    {"CONC_MIN", 65, {"    Фактичне\r\n    концентра", "   мін."}, 1, 9},
    {"CONC_MAX", 65, {"значення\r\nції, мг/м3", "   макс."}, 0, 9},
    {"CONC_PROJ", 65, {"Проектне\r\nзначення\r\nконцен-\r\nтрації,", "мг/м3"}, 2, 9},
    {"CONC_TECH", 65, {"Значення\r\nконцен-\r\nтрації по\r\nтехрег-", "ламенту,\r\nмг/м3"}, 2, 9},
    {"METHOD", 80, {"Методика\r\nвизначення\r\nпоказників", nullptr}, 2, 9},
};
// Таблиця 2.2: 19 columns, 3 header rows.
const LayoutColumn k22[] = {
    {"EMISSRC_ID", 40, {"№\r\nджер.", "ви-\r\nкиду", nullptr}, 10, 0},
    {"EMISSRC_NAME", 60, {"Наймену-\r\nвання", "джерела", nullptr}, 10, 0},
    {"HEIGHT", 50, {"Висота\r\nджер.,", "  м", nullptr}, 10, 0},
    {"DIAMETER", 50, {"Діаметр\r\nджер.,", "  м", nullptr}, 10, 0},
    {"X1", 40, {nullptr, "   точко\r\n    поч.\r\n  центр\r\n  площа", "  X"}, 5, 0},
    {"Y1", 40, {"     Коор", "вого/\r\nлін./\r\nсим.\r\nдного", "  Y"}, 1, 0},
    {"X2", 40, {"динати", "\r\n   кінця\r\n    шир.\r\n  площа", "  X"}, 5, 0},
    {"Y2", 40, {"джерел", "\r\nлін./\r\nі дов.\r\nдного", "  Y"}, 1, 0},
    {"ANGLE", 40, {"а", "Кут \r\nобер.\r\nпл.дж.\r\nвідOX", "град."}, 8, 0},
    {"VOLUME", 40, {"     Пара", "Об'єм\r\nм3/с", nullptr}, 9, 0},
    {"VELOCITY", 40, {"метри", "Швид-\r\nкість\r\nм/с", nullptr}, 9, 0},
    {"TEMP", 40, {"ПГПС", "Тем-\r\nпера-\r\nтура\r\n С", nullptr}, 8, 0},
    {"SUBST_SUM", 45, {nullptr, "Код", nullptr}, 9, 12},
    {"SUBST_NAME", 100, {"Речовина", "Найменування", nullptr}, 8, 12},
    {"GS_FACT", 80, {"              Вихідні", "     Факт.\r\n       г/с", nullptr}, 9, 12},
    {"PROJ_SUM", 80, {" дані  для визна\r\n   величини вик", "    Проект.\r\n       г/с\r\n-------------------\r\n       т/рік", nullptr}, 9, 12},
    {"CALC_SUM", 80, {"чення\r\nиду", "    Розрах.\r\n       г/с\r\n-------------------\r\n       т/рік", nullptr}, 8, 12},
    {"SUM", 80, {"Визначена\r\nпотужність", "викидів\r\n       г/с\r\n-------------------\r\n       т/рік", nullptr}, 10, 12},
    {"METHOD", 80, {"Методика\r\nвизначення", "показників", nullptr}, 10, 12},
};
// Таблиця 2.3: 18 columns, 2 header rows.
const LayoutColumn k23[] = {
    {"EMISSRC_ID", 40, {"№\r\nджер.", "ви-\r\nкиду"}, 2, 0},
    {"VENT_ID", 40, {"№\r\nвент.", "сис-\r\nтеми"}, 2, 1},
    {"CHAIN_POS", 40, {"№\r\nГОУ в", "техн.\r\nланц."}, 2, 2},
    {"CLASSCODE_SUM", 80, {nullptr, "Клас+код"}, 1, 2},
    {"GOU_NAME", 80, {"ГОУ", "Найменування"}, 0, 2},
    {"REPAIR_PER", 60, {" Міжремонт", "Період"}, 1, 2},
    {"REPAIR_DATE", 60, {"ний період", "Дата\r\nост.рем."}, 0, 2},
    {"VOLUME_IN", 45, {"Парамет\r\nна вході", "Об'єм,\r\nм3/с"}, 1, 2},
    {"TEMP_IN", 45, {"ри ПГПС\r\n в ГОУ", "Темп.,\r\n С"}, 0, 2},
    {"VOLUME_OUT", 45, {"Парамет\r\n на вихо", "Об'єм,\r\nм3/с"}, 1, 2},
    {"TEMP_OUT", 45, {"ри ПГПС\r\nді з ГОУ", "Темп.,\r\n С"}, 0, 2},
    {"SUBST_SUM", 45, {nullptr, "Код"}, 1, 11},
    {"SUBST_NAME", 100, {"Речовина", "Найменування"}, 0, 11},
    {"STAGE", 40, {"№\r\nступ.", "очи-\r\nщення"}, 2, 11},
    {"CONC_IN", 80, {"Концентрація\r\nречовини на", "вході в ГОУ,\r\n мг/м3"}, 2, 11},
    {"EFFECT", 50, {"Ефек.\r\nочи-", "щення,\r\n %"}, 2, 11},
    {"CONC_OUT", 80, {"Концентрація\r\nречовини на", "виході з ГОУ,\r\n мг/м3"}, 2, 11},
    {"CONTROL", 80, {"Прилади\r\nконтролю", nullptr}, 2, 11},
};
// Таблиця 2.4: 12 columns, 2 header rows.
const LayoutColumn k24[] = {
    {"PROD_SUM", 80, {"Виробництво", nullptr}, 2, 0},
    {"PRODUCT_SUM", 80, {"        Продукція,", "Код, Найменування"}, 1, 1},
    {"PRODUCT_UNIT", 50, {"що випус", "Одиниця\r\n виміру"}, 1, 1},
    {"PRODUCT_QUAN", 55, {"кається", "Кількість"}, 0, 1},
    {"MATERIAL_SUM", 80, {"   Характер-ка", "Код, Найменування"}, 1, 4},
    {"MATERIAL_UNIT", 50, {"сиров.,", "Одиниця\r\n виміру"}, 1, 4},
    {"MATERIAL_QUAN", 55, {"матеріалу", "Кількість"}, 0, 4},
    {"SUBST_SUM", 50, {nullptr, "    Код"}, 1, 7},
    {"SUBST_NAME", 180, {"Викиди забруднюючих речовин", "   Найменування"}, 1, 7},
    {"FACT_UNIT", 50, {nullptr, "Одиниця\r\n виміру"}, 1, 7},
    {"EMIS_FACT", 60, {nullptr, "Фактичний\r\n  викид"}, 0, 7},
    {"SPEC_SUM", 80, {"Питомий викид", "на одиницю\r\nпродукції"}, 2, 7},
};
// Tables 21–24 with their caption, table title, number of header rows, the heights of those rows,
// and their columns. Each heights list has one value per header row: 2.2 has three header rows and
// three heights {30, 56, 16}, the others have two. invTable finds an entry by its number, so the
// order of this array does not matter to that lookup.
const TableLayout kTables[] = {
    {21, "Характеристика джерел утворення", "Таблиця 2.1", 2, {56, 32}, k21},
    {22, "Характеристика джерел викиду", "Таблиця 2.2", 3, {30, 56, 16}, k22},
    {23, "Характеристика газоочисних установок", "Таблиця 2.3", 2, {32, 32}, k23},
    {24, "Характеристика викиду забруднюючих речовин від основних виробництв", "Таблиця 2.4", 2, {16, 32}, k24},
};


const TableKey kKeys[] = {
    {{1, 3, 9}, {{"SITE_ID", KeyFrom::Site, -1}, {"EMISSRC_ID", KeyFrom::Number, 1}, {"EVOLSRC_ID", KeyFrom::SecondNumber, 3},
                 {"SUBST_ID", KeyFrom::SubstCode, 9}}},
    {{0, 12}, {{"SITE_ID", KeyFrom::Site, -1}, {"EMISSRC_ID", KeyFrom::Number, 0}, {"SUBST_ID", KeyFrom::SubstCode, 12}}},
    {{0, 1, 2, 11}, {{"SITE_ID", KeyFrom::Site, -1}, {"EMISSRC_ID", KeyFrom::Number, 0}, {"VENT_ID", KeyFrom::Number, 1},
                     {"CHAIN_POS", KeyFrom::Number, 2}, {"SUBST_ID", KeyFrom::SubstCode, 11}}},
    {{0}, {{"PROD_ID", KeyFrom::LeadingNumber, 0}, {"PRODUCT_ID", KeyFrom::LeadingNumber, 1}, {"MATERIAL_ID", KeyFrom::LeadingNumber, 4},
           {"SUBST_ID", KeyFrom::SubstCode, 7}}},
};

// Each entry starts with the number of its table, so one list serves all four tables. Column
// numbers index that table's layout. For example, 21's 9 and 10 are SUBST_SUM and SUBST_NAME, and
// 22's 12 and 13 are the same pair. Where an entry uses only one column, the second column is
// given as -1. Production entries exist only for 2.1 and 2.4, on column 0 (PROD_SUM), which
// pickOther sends to pickProduction.
const PickCell kPickCells[] = {
    {21, 0, 0, PickerPort::Production, 0, -1}, {21, 1, 1, PickerPort::Source, 1, -1},
    {21, 9, 10, PickerPort::Substance, 9, 10},  {22, 0, 1, PickerPort::Source, 0, 1},
    {22, 12, 13, PickerPort::Substance, 12, 13}, {23, 0, 0, PickerPort::Source, 0, -1},
    {23, 11, 12, PickerPort::Substance, 11, 12}, {24, 0, 0, PickerPort::Production, 0, -1},
    {24, 7, 8, PickerPort::Substance, 7, 8},
};

// The printed forms of tables 21–24, in that order, because invPrintForm indexes this array by
// number - 21. Each form lists every column of its layout, in the layout's order: 16, 19, 18 and
// 12 pairs. Each column's field is paired with a second field, which is the field itself or one of
// the combined columns to its left. In 2.1, for example, every column from SUBST_NAME to METHOD is
// paired with SUBST_SUM.
const PrintForm kForms[] = {
    {"inv_21",
     {{"PROD_SUM", "PROD_SUM"}, {"EMISSRC_ID", "EMISSRC_ID"}, {"VENT_ID", "VENT_ID"}, {"EVOLSRC_SUM", "EVOLSRC_SUM"},
      {"EVOLSRC_NUM", "EVOLSRC_SUM"}, {"TECHSTAGE", "EVOLSRC_SUM"}, {"LOAD", "EVOLSRC_SUM"}, {"VOLUME", "EVOLSRC_SUM"},
      {"TEMP", "EVOLSRC_SUM"}, {"SUBST_SUM", "SUBST_SUM"}, {"SUBST_NAME", "SUBST_SUM"}, {"CONC_MIN", "SUBST_SUM"},
      {"CONC_MAX", "SUBST_SUM"}, {"CONC_PROJ", "SUBST_SUM"}, {"CONC_TECH", "SUBST_SUM"}, {"METHOD", "SUBST_SUM"}}},
    {"inv_22",
     {{"EMISSRC_ID", "EMISSRC_ID"}, {"EMISSRC_NAME", "EMISSRC_ID"}, {"HEIGHT", "EMISSRC_ID"}, {"DIAMETER", "EMISSRC_ID"},
      {"X1", "EMISSRC_ID"}, {"Y1", "EMISSRC_ID"}, {"X2", "EMISSRC_ID"}, {"Y2", "EMISSRC_ID"}, {"ANGLE", "EMISSRC_ID"},
      {"VOLUME", "EMISSRC_ID"}, {"VELOCITY", "EMISSRC_ID"}, {"TEMP", "EMISSRC_ID"}, {"SUBST_SUM", "SUBST_SUM"},
      {"SUBST_NAME", "SUBST_SUM"}, {"GS_FACT", "SUBST_SUM"}, {"PROJ_SUM", "SUBST_SUM"}, {"CALC_SUM", "SUBST_SUM"},
      {"SUM", "SUBST_SUM"}, {"METHOD", "SUBST_SUM"}}},
    {"inv_23",
     {{"EMISSRC_ID", "EMISSRC_ID"}, {"VENT_ID", "VENT_ID"}, {"CHAIN_POS", "CHAIN_POS"}, {"CLASSCODE_SUM", "CHAIN_POS"},
      {"GOU_NAME", "CHAIN_POS"}, {"REPAIR_PER", "CHAIN_POS"}, {"REPAIR_DATE", "CHAIN_POS"}, {"VOLUME_IN", "CHAIN_POS"},
      {"TEMP_IN", "CHAIN_POS"}, {"VOLUME_OUT", "CHAIN_POS"}, {"TEMP_OUT", "CHAIN_POS"}, {"SUBST_SUM", "SUBST_SUM"},
      {"SUBST_NAME", "SUBST_SUM"}, {"STAGE", "SUBST_SUM"}, {"CONC_IN", "SUBST_SUM"}, {"EFFECT", "SUBST_SUM"},
      {"CONC_OUT", "SUBST_SUM"}, {"CONTROL", "SUBST_SUM"}}},
    {"inv_24",
     {{"PROD_SUM", "PROD_SUM"}, {"PRODUCT_SUM", "PRODUCT_SUM"}, {"PRODUCT_UNIT", "PRODUCT_SUM"},
      {"PRODUCT_QUAN", "PRODUCT_SUM"}, {"MATERIAL_SUM", "MATERIAL_SUM"}, {"MATERIAL_UNIT", "MATERIAL_SUM"},
      {"MATERIAL_QUAN", "MATERIAL_SUM"}, {"SUBST_SUM", "SUBST_SUM"}, {"SUBST_NAME", "SUBST_SUM"},
      {"FACT_UNIT", "SUBST_SUM"}, {"EMIS_FACT", "SUBST_SUM"}, {"SPEC_SUM", "SUBST_SUM"}}},
};

} // namespace

// Returns a pointer into the static array, so it stays valid for as long as the program runs. The
// caller must not free it.
const TableLayout* invTable(int number)
{
    // A linear search over the four entries, comparing each entry's number with the one asked for.
    for (const TableLayout& t : kTables)
        if (t.number == number) return &t;
    // Any number other than 21–24 gives null, including the dispersion tables' numbers, which
    // calcTable serves.
    return nullptr;
}

} // namespace aeris::reports

namespace aeris::reports {

// Unlike invTable, this does not search: it checks the range and then indexes. For example, 23
// gives kKeys[2], whose VENT_ID and CHAIN_POS are read from columns 1 and 2. Numbers outside 21–24
// give null.
const TableKey* invKey(int number) { return number >= 21 && number <= 24 ? &kKeys[number - 21] : nullptr; }
// Uses the same range check and index as invKey, so 22 gives kForms[1], the form named "inv_22".
// Every inventory table has a form, so within 21–24 the result is never null.
const PrintForm* invPrintForm(int number) { return number >= 21 && number <= 24 ? &kForms[number - 21] : nullptr; }
// The whole array is returned for every table, so a caller must match each cell's leading table
// number itself.
std::span<const PickCell> invPickCells() { return kPickCells; }

} // namespace aeris::reports
