// The layouts of the dispersion tables. A header text may be split over neighbouring cells whose
// borders the mask suppresses, so that they read as one heading; the blanks inside the texts
// place the parts.
#include "u_calc_layouts.h"

namespace aeris::reports {
namespace {

// 1: 9 columns, 2 header rows.
const LayoutColumn k1[] = {
    {"CITY_ID", 40, {"Код", "міста"}, 2, 0},
    {"CITY_NAME", 85, {"Найменування", "       міста"}, 2, 0},
    {"TEMP_MAX", 80, {"        Середня", "     найспек.\r\n     місяця,\r\n     град.С"}, 1, 0},
    {"TEMP_MIN", 80, {"темп. повітря", "  найхолод.\r\n    місяця\r\n   град.С"}, 0, 0},
    {"WINDSPEED", 80, {"  Гранична", " швид.вітру,\r\n      м/с"}, 2, 0},
    {"KOEF_STRAT", 80, {"Регіональний", "коеф.страт.\r\nатмосфери"}, 2, 0},
    {"ANGLE", 80, {"    Кут між", "  північним\r\n напрямком\r\nі віссю ОХ, град."}, 2, 0},
    {"AREA", 80, {"     Площа", "     міста,\r\n     кв. км"}, 2, 0},
    {"GDK_NEED", 80, {"Рівень конц.", "в точці, що\r\nвимагається\r\n(у долях ГДК)"}, 2, 0},
};
// 2: 6 columns, 2 header rows.
const LayoutColumn k2[] = {
    {"CITY_ID", 40, {" Код", "міста"}, 2, 0},
    {"SITE_ID", 90, {"         Код", "проммайданчика"}, 2, 1},
    {"SITE_NAME", 150, {"   Найменування", "  проммайданчика"}, 2, 1},
    {"X", 80, {"      Прив'язка", "  Х поч., м"}, 1, 1},
    {"Y", 80, {" до  основної", "  Y поч., м"}, 1, 1},
    {"ANGLE", 80, {"с-ми  коорд-т", "Кут повороту,\r\n     град."}, 0, 1},
};
// 3: 15 columns, 2 header rows.
const LayoutColumn k3[] = {
    {"CITY_ID", 40, {" Код\r\nміста", nullptr}, 2, 0},
    {"SITE_ID", 40, {" Код\r\nпром-\r\nмайд.", nullptr}, 2, 1},
    {"EMISSRC_ID", 40, {" Код\r\nдже-\r\nрела", nullptr}, 2, 2},
    {"EMISSRC_NAME", 80, {"Найменування\r\n     джерела", nullptr}, 2, 2},
    {"MODEL_ANGLE", 70, {" Код моделі\r\nабо кут між\r\n віссю ОХ\r\n  і довжин.\r\nплощадного", " джерела"}, 2, 2},
    {"KOEF_REL", 50, {" Коеф.\r\nрельєфу", nullptr}, 2, 2},
    {"X1", 60, {"   Коорд. то\r\n    початку\r\n  джерела\r\n   симетрії", "   X1, м"}, 1, 2},
    {"Y1", 60, {"чкового чи\r\nлінійн.\r\nабо центру\r\nплощадн.", "   Y1, м"}, 0, 2},
    {"X2", 60, {"   Коорд. кін\r\n     або дов\r\n    ширина\r\nчи точково\r\n   гирлом", "   X2, м"}, 1, 2},
    {"Y2", 60, {"ця ліній.\r\nжина та\r\nплощадн.\r\nго з прям.", "   Y2, м"}, 0, 2},
    {"HEIGHT", 60, {"  Висота\r\n джерела,\r\n      м", nullptr}, 2, 2},
    {"DIAMETER_SPEED", 75, {"Діаметр точ.\r\nабо площ. 2\r\nтип. чи швид.\r\nвих ПГПС для\r\nлін. (для площ.", "1 типу = 0)"}, 2, 2},
    {"VOLUME", 60, {"Витрата\r\n  ПГПС\r\n(для площ.\r\n1 типу = 0)", nullptr}, 2, 2},
    {"TEMP", 50, {"Темп-ра\r\n  ПГПС,\r\n  град.С", nullptr}, 2, 2},
    {"DANGER_CLASS", 55, {"    Клас\r\nнебезпеки", nullptr}, 2, 2},
};
// 4: 16 columns, 2 header rows.
const LayoutColumn k4[] = {
    {"CITY_ID", 40, {" Код\r\nміста", nullptr}, 2, 0},
    {"SITE_ID", 40, {" Код\r\nпром-", "майд."}, 2, 1},
    {"EMISSRC_ID", 40, {" Код\r\nдже-", "рела"}, 2, 2},
    {"SUBST_ID", 40, {" Код\r\nречо-", "вини"}, 2, 3},
    {"TR", 60, {"Сумарний\r\n    викид,", "      т/рік"}, 2, 3},
    {"KOEF", 60, {" Коеф. упо-\r\nряд. осідан-", "ня реч-ни"}, 2, 3},
    {"GS_05", 60, {nullptr, "    0,5 м/с"}, 1, 3},
    {"GS_1", 60, {nullptr, "    1 м/с"}, 1, 3},
    {"GS_2", 60, {"         Макси", "    2 м/с"}, 1, 3},
    {"GS_4", 60, {"мальний", "    4 м/с"}, 1, 3},
    {"GS_6", 60, {"викид (г/с)", "    6 м/с"}, 1, 3},
    {"GS_8", 60, {"при швидко", "    8 м/с"}, 1, 3},
    {"GS_10", 60, {"стях вітру", "   10 м/с"}, 1, 3},
    {"GS_12", 60, {nullptr, "   12 м/с"}, 1, 3},
    {"GS_14", 60, {nullptr, "   14 м/с"}, 1, 3},
    {"GS_16", 60, {nullptr, "   16 м/с"}, 0, 3},
};
// 5: 4 columns, 1 header rows.
const LayoutColumn k5[] = {
    {"SUBST_ID", 40, {" Код\r\nреч-ни"}, 0, 0},
    {"SUBST_NAME", 300, {"       Найменування речовини"}, 0, 0},
    {"GDK", 70, {"     ГДК"}, 0, 0},
    {"KOEF", 70, {"Коеф. упо-\r\nряд.осідання"}, 0, 0},
};
// 6, 13: 12 columns, 2 header rows.
const LayoutColumn k6_13[] = {
    {"GROUP_ID", 40, {" Код", "групи"}, 2, 0},
    {"SUBST_ID1", 40, {nullptr, "   1"}, 1, 0},
    {"SUBST_ID2", 40, {" Речови", "   2"}, 1, 0},
    {"SUBST_ID3", 40, {"ни, що", "   3"}, 1, 0},
    {"SUBST_ID4", 40, {" склада", "   4"}, 1, 0},
    {"SUBST_ID5", 40, {"ють", "   5"}, 1, 0},
    {"SUBST_ID6", 40, {"групи", "   6"}, 1, 0},
    {"SUBST_ID7", 40, {"сумацій", "   7"}, 1, 0},
    {"SUBST_ID8", 40, {"  (коди)", "   8"}, 1, 0},
    {"SUBST_ID9", 40, {nullptr, "   9"}, 1, 0},
    {"SUBST_ID10", 40, {nullptr, "  10"}, 0, 0},
    {"KOEF_POTEN", 80, {"Коефіцієнт", " потенц."}, 2, 0},
};
// 7: 14 columns, 2 header rows.
const LayoutColumn k7[] = {
    {"CITY_ID", 40, {" Код\r\nміста", nullptr}, 2, 0},
    {"SUBST_ID", 40, {" Код\r\nреч-ни", nullptr}, 2, 1},
    {"BG", 40, {"Зад-ня\r\n фону", nullptr}, 2, 1},
    {"X", 40, {"Коорд.\r\n   спостере", "  X, м"}, 1, 1},
    {"Y", 40, {"посту\r\nження", "  Y, м"}, 0, 1},
    {"CONC_GDK", 60, {"Конц-я (у\r\nдолях ГДК)", "при U<=2"}, 2, 1},
    {"C_GDK_N", 60, {nullptr, "  Пн"}, 1, 1},
    {"C_GDK_NE", 60, {" Концентра", "  ПнС"}, 1, 1},
    {"C_GDK_E", 60, {"ція   (у доля", "  С"}, 1, 1},
    {"C_GDK_SE", 60, {"х ГДК) при", "  ПдС"}, 1, 1},
    {"C_GDK_S", 60, {"2<U<U* за н", "  Пд"}, 1, 1},
    {"C_GDK_SW", 60, {"апрямками", "  ПдЗ"}, 1, 1},
    {"C_GDK_W", 60, {nullptr, "  З"}, 1, 1},
    {"C_GDK_NW", 60, {nullptr, "  ПнЗ"}, 0, 1},
};
// 11: 3 columns, 1 header rows.
const LayoutColumn k11[] = {
    {"CITY_ID", 45, {"   Код\r\n  міста"}, 0, 0},
    {"SITE_ID", 60, {"   Код\r\nпроммайд."}, 0, 1},
    {"SITE_NAME", 350, {"       Найменування проммайданчика"}, 0, 1},
};
// 12: 2 columns, 1 header rows.
const LayoutColumn k12[] = {
    {"SUBST_ID", 55, {"   Код\r\nреч-ни"}, 0, 0},
    {"SUBST_NAME", 350, {"       Найменування речовини"}, 0, 0},
};
// 14: 9 columns, 2 header rows.
const LayoutColumn k14[] = {
    {"SITE_ID", 30, {"№", "п/п"}, 2, 0},
    {"X", 55, {" Коорд-ти", "   Х, м"}, 1, 0},
    {"Y", 55, {"ц.симетрії", "   Y, м"}, 0, 0},
    {"L", 55, {"Довжина,\r\n      м", nullptr}, 2, 0},
    {"W", 55, {" Ширина,\r\n      м", nullptr}, 2, 0},
    {"DX", 55, {"      Крок", "вісь ОХ,м"}, 1, 0},
    {"DY", 55, {"сітки", "вісь ОY,м"}, 0, 0},
    {"ANGLE", 100, {"Кут повороту відн.\r\nосі ОХ загальної", "с-ми к-т, град."}, 2, 0},
    {"ZONE_ID", 55, {"Ознака\r\n  зони", nullptr}, 2, 0},
};
// 15: 16 columns, 2 header rows.
const LayoutColumn k15[] = {
    {"CITY_SUM", 80, {"Найменування\r\n      міста", nullptr}, 2, 0},
    {"MS_1", 25, {"Шви", " 1"}, 1, 0},
    {"MS_2", 25, {"дкіст", " 2"}, 1, 0},
    {"MS_3", 25, {"ь віт", " 3"}, 1, 0},
    {"MS_4", 25, {"ру в", " 4"}, 1, 0},
    {"MS_5", 25, {"м/с", " 5"}, 0, 0},
    {"UMC_1", 25, {"Шви", " 1"}, 1, 0},
    {"UMC_2", 25, {"дкіст\r\nдоля", " 2"}, 1, 0},
    {"UMC_3", 25, {"ь віт\r\nх (U", " 3"}, 1, 0},
    {"UMC_4", 25, {"ру в\r\nmc)", " 4"}, 1, 0},
    {"UMC_5", 25, {nullptr, " 5"}, 0, 0},
    {"DIR_STEP", 80, {"Крок перебору\r\n небезпечних\r\n  напрямків", "        вітру"}, 2, 0},
    {"FIX_DIR", 40, {"Фікс.\r\nнапр.\r\nвітру", nullptr}, 2, 0},
    {"MAX_CONTRIB", 40, {"К-сть\r\nнайб.\r\nвклад.", nullptr}, 2, 0},
    {"MAX_CONC", 40, {"Число\r\nмакс\r\nконц-й", nullptr}, 2, 0},
    {"BG", 40, {"Ознака\r\nобчис.\r\nфону", nullptr}, 2, 0},
};
// 16: 3 columns, 2 header rows.
const LayoutColumn k16[] = {
    {"X", 50, {"Коорд-ти", "   X, м"}, 1, 0},
    {"Y", 50, {"точки", "   Y, м"}, 0, 1},
    {"ZONE_ID", 50, {"  Ознака", "   зони"}, 2, 1},
};
// 21, 22, 23: 16 columns, 1 header rows.
const LayoutColumn k21_22_23[] = {
    {"X", 50, {"Коорд.Х,\r\n      м"}, 0, 1},
    {"Y", 50, {"Коорд.Y,\r\n      м"}, 0, 1},
    {"MG_M3", 65, {"Конц. в точ.,\r\n     мг/м3"}, 0, 1},
    {"GDK", 65, {"Конц. в точ.,\r\n долей ГДК"}, 0, 1},
    {"DIR", 65, {"Напр.вітру,\r\n      град"}, 0, 1},
    {"MS", 65, {"Швид.вітру,\r\n      м/с"}, 0, 1},
    {"EMISSRC_ID1", 45, {"   Код\r\nджерела"}, 0, 1},
    {"CONTRIB1", 40, {"Внесок,\r\n   %"}, 0, 1},
    {"EMISSRC_ID2", 45, {"   Код\r\nджерела"}, 0, 1},
    {"CONTRIB2", 40, {"Внесок,\r\n   %"}, 0, 1},
    {"EMISSRC_ID3", 45, {"   Код\r\nджерела"}, 0, 1},
    {"CONTRIB3", 40, {"Внесок,\r\n   %"}, 0, 1},
    {"EMISSRC_ID4", 45, {"   Код\r\nджерела"}, 0, 1},
    {"CONTRIB4", 40, {"Внесок,\r\n   %"}, 0, 1},
    {"EMISSRC_ID5", 45, {"   Код\r\nджерела"}, 0, 1},
    {"CONTRIB5", 40, {"Внесок,\r\n   %"}, 0, 1},
};
// Each entry gives a table's number, title, caption, header row count, a pair of values, its
// column layout and the section it belongs to. The numbers form three groups: 1–7 under
// "Розрахунок розсіювання", 11–16 under "Завдання на розрахунок" and 21–23 under "Результати
// розрахунку". Captions restart at "Таблиця 1" in each section, so tables 1, 11 and 21 share a
// caption. Tables 6 and 13 share one layout, and so do 21, 22 and 23. A table with one header row
// gives each column a single header text.
const TableLayout kTables[] = {
    {1, "Опис метеорологічних умов та географічна прив'язка", "Таблиця 1", 2, {16, 48}, k1, "Розрахунок розсіювання"},
    {2, "Опис проммайданчиків (географічна прив'язка)", "Таблиця 2", 2, {16, 32}, k2, "Розрахунок розсіювання"},
    {3, "Опис джерел викиду шкідливих речовин", "Таблиця 3", 2, {70, 16}, k3, "Розрахунок розсіювання"},
    {4, "Характеристика складу викиду джерел", "Таблиця 4", 2, {30, 16}, k4, "Розрахунок розсіювання"},
    {5, "Опис шкідливих речовин", "Таблиця 5", 1, {32}, k5, "Розрахунок розсіювання"},
    {6, "Опис груп сумацій шкідливих речовин", "Таблиця 6", 2, {16, 16}, k6_13, "Розрахунок розсіювання"},
    {7, "Опис розподілу фонових концентрацій (U - швидкість вітру, м/с)", "Таблиця 7", 2, {30, 16}, k7, "Розрахунок розсіювання"},
    {11, "Перелік проммайданчиків", "Таблиця 1", 1, {32}, k11, "Завдання на розрахунок"},
    {12, "Перелік речовин", "Таблиця 2", 1, {32}, k12, "Завдання на розрахунок"},
    {13, "Перелік груп сумацій", "Таблиця 3", 2, {16, 16}, k6_13, "Завдання на розрахунок"},
    {14, "Параметри розрахункових майданчиків", "Таблиця 4", 2, {30, 16}, k14, "Завдання на розрахунок"},
    {15, "Завдання на розрахунок", "Таблиця 5", 2, {42, 16}, k15, "Завдання на розрахунок"},
    {16, "Перелік окремих точок для розрахунку", "Таблиця 6", 2, {16, 16}, k16, "Завдання на розрахунок"},
    {21, "Розрахункові концентрації у вузлах сітки", "Таблиця 1", 1, {32}, k21_22_23, "Результати розрахунку"},
    {22, "Точки найбільших концентрацій", "Таблиця 2", 1, {32}, k21_22_23, "Результати розрахунку"},
    {23, "Розрахункові концентрації у заданих точках", "Таблиця 3", 1, {32}, k21_22_23, "Результати розрахунку"},
};

using K = KeyFrom;
// The city key part comes first in every key that starts with a city, as in tables 1, 2, 3, 4, 7
// and 11. It is shared so that those keys name the column and its kind in only one place.
const KeyPart kCity{"CITY_ID", K::Number, 0};

// These keys line up by position with kNumbers, not by any number stored in them. kKeys[i] is the
// key of table kNumbers[i], so entry 3 is table 4's key (city, site, source, substance), and entry
// 12 is table 16's. Reordering or inserting here without the same change in kNumbers and kForms
// gives a table another table's key. In each key, the leading list and the parts' last numbers run
// 0, 1, 2… in the same order. Table 15's key names CITY_ID as a LeadingNumber, though its layout
// has CITY_SUM and no CITY_ID column. Tables 16, 21, 22 and 23 are keyed by the X and Y
// coordinates as floats.
const TableKey kKeys[] = {
    {{0}, {kCity}},
    {{0, 1}, {kCity, {"SITE_ID", K::Number, 1}}},
    {{0, 1, 2}, {kCity, {"SITE_ID", K::Number, 1}, {"EMISSRC_ID", K::Number, 2}}},
    {{0, 1, 2, 3}, {kCity, {"SITE_ID", K::Number, 1}, {"EMISSRC_ID", K::Number, 2}, {"SUBST_ID", K::SubstCode, 3}}},
    {{0}, {{"SUBST_ID", K::SubstCode, 0}}},
    {{0}, {{"GROUP_ID", K::Number, 0}}},
    {{0, 1}, {kCity, {"SUBST_ID", K::SubstCode, 1}}},
    {{0, 1}, {kCity, {"SITE_ID", K::Number, 1}}},
    {{0}, {{"SUBST_ID", K::SubstCode, 0}}},
    {{0}, {{"GROUP_ID", K::Number, 0}}},
    {{0}, {{"SITE_ID", K::Number, 0}}},
    {{0}, {{"CITY_ID", K::LeadingNumber, 0}}},
    {{0, 1}, {{"X", K::Float, 0}, {"Y", K::Float, 1}}},
    {{0, 1}, {{"X", K::Float, 0}, {"Y", K::Float, 1}}},
    {{0, 1}, {{"X", K::Float, 0}, {"Y", K::Float, 1}}},
    {{0, 1}, {{"X", K::Float, 0}, {"Y", K::Float, 1}}},
};

// This is the index that the parallel arrays kKeys and kForms share. calcKey and calcPrintForm
// find a table's position here and then read that position in the other array. The order matches
// kTables as well, but calcTable searches kTables by number and does not rely on it. The list has
// 16 entries, as do kKeys and kForms. Each number must appear only once, or the later entries
// become unreachable.
const int kNumbers[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 21, 22, 23};

// The first field of each entry is a table number, and the picker kind agrees with that table's
// layout at the given column. Table 4's column 3 is SUBST_ID with Substance, and its column 2 is
// EMISSRC_ID with Source. Table 7's column 1 and table 5's column 0 are SUBST_ID. Tables 6 and 13
// pick a Group at column 0, which is GROUP_ID. Where the last field is 1 rather than -1, as in
// tables 5 and 12, column 1 of that layout is the name beside the code.
const PickCell kPickCells[] = {
    {4, 3, 3, PickerPort::Substance, 3, -1}, {4, 2, 2, PickerPort::Source, 2, -1},  {5, 0, 1, PickerPort::Substance, 0, 1},
    {7, 1, 1, PickerPort::Substance, 1, -1}, {12, 0, 1, PickerPort::Substance, 0, 1}, {6, 0, 0, PickerPort::Group, 0, -1},
    {13, 0, 0, PickerPort::Group, 0, -1},
};

// Tables 6 and 13 use the same columns, so this one grouping on GROUP_ID serves both calc_sum and
// calc_sum(z). Defining it once keeps those two forms from drifting apart.
const std::vector<PrintColumn> kGroups =
    groupedBy({"GROUP_ID", "SUBST_ID1", "SUBST_ID2", "SUBST_ID3", "SUBST_ID4", "SUBST_ID5", "SUBST_ID6", "SUBST_ID7", "SUBST_ID8",
               "SUBST_ID9", "SUBST_ID10", "KOEF_POTEN"},
              "GROUP_ID");
// The results: each point's coordinates and what was found there.
const std::vector<PrintColumn> kResults =
    joined({groupedBy({"X"}, "X"), groupedBy({"Y", "MG_M3", "GDK", "DIR", "MS", "EMISSRC_ID1", "EMISSRC_ID2", "EMISSRC_ID3",
                                               "EMISSRC_ID4", "EMISSRC_ID5", "CONTRIB1", "CONTRIB2", "CONTRIB3", "CONTRIB4", "CONTRIB5"},
                                              "Y")});

// Forms line up with kNumbers by position, like kKeys, so kForms[i] prints table kNumbers[i]. The
// "(z)" names sit at the positions of tables 11, 12, 13 and 14. Position 12, which is table 16,
// has no template and only an empty column list. Nested forms join one grouping per key level. For
// example, calc_vykyd groups first by CITY_ID, then SITE_ID, then EMISSRC_ID, and prints the
// substance columns under the innermost group.
const PrintForm kForms[] = {
    {"calc_meteo", groupedBy({"CITY_ID", "CITY_NAME", "TEMP_MAX", "TEMP_MIN", "WINDSPEED", "KOEF_STRAT", "ANGLE", "AREA", "GDK_NEED"},
                             "CITY_ID")},
    {"calc_prom", joined({groupedBy({"CITY_ID"}, "CITY_ID"), groupedBy({"SITE_ID", "SITE_NAME", "X", "Y", "ANGLE"}, "SITE_ID")})},
    {"calc_dzherel", joined({groupedBy({"CITY_ID"}, "CITY_ID"), groupedBy({"SITE_ID"}, "SITE_ID"),
                             groupedBy({"EMISSRC_ID", "EMISSRC_NAME", "MODEL_ANGLE", "KOEF_REL", "X1", "Y1", "X2", "Y2", "HEIGHT",
                                        "DIAMETER_SPEED", "VOLUME", "TEMP", "DANGER_CLASS"},
                                       "EMISSRC_ID")})},
    {"calc_vykyd", joined({groupedBy({"CITY_ID"}, "CITY_ID"), groupedBy({"SITE_ID"}, "SITE_ID"), groupedBy({"EMISSRC_ID"}, "EMISSRC_ID"),
                           groupedBy({"SUBST_ID", "TR", "KOEF", "GS_05", "GS_1", "GS_2", "GS_4", "GS_6", "GS_8", "GS_10", "GS_12",
                                      "GS_14", "GS_16"},
                                     "SUBST_ID")})},
    {"calc_rech", groupedBy({"SUBST_ID", "SUBST_NAME", "GDK", "KOEF"}, "SUBST_ID")},
    {"calc_sum", kGroups},
    {"calc_fon", joined({groupedBy({"CITY_ID"}, "CITY_ID"), groupedBy({"SUBST_ID", "BG"}, "SUBST_ID"), groupedBy({"X"}, "X"),
                         groupedBy({"Y", "CONC_GDK", "C_GDK_N", "C_GDK_NE", "C_GDK_E", "C_GDK_SE", "C_GDK_S", "C_GDK_SW", "C_GDK_W",
                                    "C_GDK_NW"},
                                   "Y")})},
    {"calc_prom(z)", joined({groupedBy({"CITY_ID"}, "CITY_ID"), groupedBy({"SITE_ID", "SITE_NAME"}, "SITE_ID")})},
    {"calc_rech(z)", groupedBy({"SUBST_ID", "SUBST_NAME"}, "SUBST_ID")},
    {"calc_sum(z)", kGroups},
    {"calc_majd(z)", groupedBy({"SITE_ID", "X", "Y", "L", "W", "DX", "DY", "ANGLE", "ZONE_ID"}, "SITE_ID")},
    {"calc_zavdan", groupedBy({"CITY_SUM", "MS_1", "MS_2", "MS_3", "MS_4", "MS_5", "UMC_1", "UMC_2", "UMC_3", "UMC_4", "UMC_5", "DIR_STEP",
                               "FIX_DIR", "MAX_CONTRIB", "MAX_CONC", "BG"},
                              "CITY_ID")},
    {nullptr, {}},
    {"calc_rezult", kResults},
    {"calc_rezult(max)", kResults},
    {"calc_rezult(toch)", kResults},
};

} // namespace

// The lookup goes by the number stored in each layout, not by position, so it does not depend on
// kTables following the order of kNumbers.
const TableLayout* calcTable(int number)
{
    // The loop is a linear scan over the 16 entries. The first layout whose number matches is
    // returned as a pointer into the static array. That pointer stays valid for the whole run.
    for (const TableLayout& t : kTables)
        if (t.number == number) return &t;
    // A number not in the table list yields null. Examples are 8, 0 or 20, since the numbers jump
    // from 7 to 11 and from 16 to 21.
    return nullptr;
}

// Unlike calcTable, this finds the table by its position in kNumbers and uses that position to
// index kKeys.
const TableKey* calcKey(int number)
{
    // A negative index means the number is not listed. For example, table 14 sits at index 10, so
    // its key is kKeys[10], keyed by SITE_ID alone.
    const int i = indexOfTable(kNumbers, number);
    // The result is null for an unlisted number, and otherwise points into the static key array.
    return i < 0 ? nullptr : &kKeys[i];
}

// The form is found the same way as the key, by position in kNumbers, and null is returned in two
// cases.
const PrintForm* calcPrintForm(int number)
{
    // Table 21 sits at index 13, so its form is calc_rezult, which uses the shared results
    // grouping.
    const int i = indexOfTable(kNumbers, number);
    // A listed table with no template also yields null. Table 16 is at index 12, where the
    // template is null, so calcPrintForm(16) returns null even though calcTable(16) and
    // calcKey(16) both return entries.
    return i < 0 || !kForms[i].templ ? nullptr : &kForms[i];
}

// The span covers the static array of 7 pick cells and stays valid for the whole run. Callers get
// read-only access to every cell at once.
std::span<const PickCell> calcPickCells() { return kPickCells; }
// The span lists all 16 table numbers in the order that kKeys and kForms follow. It lets callers
// walk every table without knowing how the numbers are spaced.
std::span<const int> calcNumbers() { return kNumbers; }

} // namespace aeris::reports
