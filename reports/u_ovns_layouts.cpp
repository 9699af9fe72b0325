// The layouts of the impact-assessment tables. A header text may be split over neighbouring
// cells whose borders the mask suppresses, so that they read as one heading; the blanks inside
// the texts place the parts. The last header row of a table of both states marks the existing
// state "І" and the perspective "П".
//
// Table 306 is headed by what it holds, the expediency of control.
#include "u_ovns_layouts.h"

namespace aeris::reports {
namespace {

// 201: 5 columns, 1 header rows.
const LayoutColumn k201[] = {
    {"SUBST_ID", 40, {"  Код\r\nреч-ни"}, 0, 0},
    {"SUBST_NAME", 250, {"         Найменування речовини"}, 0, 0},
    {"GDK_OBRV", 60, {"ГДК, ОБРВ,\r\n    мг/м3"}, 0, 0},
    {"DANGER_CLASS", 60, {"   Клас\r\nнебезпеки"}, 0, 0},
    {"TR", 65, {"Потужність\r\nвикиду,т/рік"}, 0, 0},
};
// 202: 18 columns, 3 header rows.
const LayoutColumn k202[] = {
    {"EMISSRC_ID", 40, {"№", "дже-\r\nрела\r\nвики-\r\nду", nullptr}, 10, 0},
    {"EMISSRC_NAME", 100, {"   Найменування", "        джерела\r\n         викиду", nullptr}, 10, 0},
    {"HOURS", 50, {"      К-сть", "          роб\r\n      облад", "       І"}, 7, 0},
    {"HOURS_P", 50, {"годин", "оти\r\nнання", "       П"}, 2, 0},
    {"HEIGHT", 50, {"        Пара", " висота,", "       І"}, 5, 0},
    {"HEIGHT_P", 50, {"метри", "м", "       П"}, 1, 0},
    {"DIAMETER", 50, {"  джерел", "діаметр,", "       І"}, 5, 0},
    {"DIAMETER_P", 50, {"викиду", "м", "       П"}, 0, 0},
    {"X1", 50, {"      К-ти", "      точко\r\n      поч.лі\r\n      центр\r\n      площи", "       X1"}, 5, 0},
    {"Y1", 50, {"джерел", "вого\r\nнійн./\r\nсиметр.\r\nнного", "       Y1"}, 1, 0},
    {"X2", 50, {"   на карті", "\r\n      кінця\r\n    ширин.\r\n      площи", "       X2"}, 5, 0},
    {"Y2", 50, {"-схемі", "\r\nліній./\r\nі дов.\r\nнного", "       Y2"}, 0, 0},
    {"VOLUME", 50, {"   Характе", "    об'єм,", "       І"}, 5, 0},
    {"VOLUME_P", 50, {"ристика", "м3/с", "       П"}, 1, 0},
    {"VELOCITY", 50, {"   ПГПС", "швид-сть", "       І"}, 5, 0},
    {"VELOCITY_P", 50, {"на виході", ", м/с", "       П"}, 1, 0},
    {"TEMP", 50, {nullptr, "  Темпера", "       І"}, 5, 0},
    {"TEMP_C", 50, {nullptr, "тура, С", "       П"}, 0, 0},
};
// 203: 11 columns, 3 header rows.
const LayoutColumn k203[] = {
    {"EMISSRC_ID", 40, {"№\r\nдже-", "рела", "викид."}, 10, 0},
    {"SUBST_ID", 45, {"Код\r\nречо-", "вини", nullptr}, 10, 1},
    {"SUBST_NAME", 150, {"     Найменування\r\n     забруднюючої", "       речовини", nullptr}, 10, 1},
    {"CONC_MAX", 60, {"Концентрац", "         макси", "       І"}, 5, 1},
    {"CONC_MAX_P", 60, {"ія забрудню", "мальна", "       П"}, 1, 1},
    {"CONC_AVE", 60, {"ючої речов", "            сере", "       І"}, 5, 1},
    {"CONC_AVE_P", 60, {"ини, мг/м3", "дня", "       П"}, 0, 1},
    {"GS", 60, {nullptr, nullptr, "       І"}, 5, 1},
    {"GS_P", 60, {"Потужність", "г/с", "       П"}, 1, 1},
    {"TR", 60, {"викиду", nullptr, "       І"}, 5, 1},
    {"TR_P", 60, {nullptr, "т/рік", "       П"}, 0, 1},
};
// 204: 9 columns, 2 header rows.
const LayoutColumn k204[] = {
    {"EMISSRC_ID", 40, {"№\r\nджер.", "викид."}, 2, 0},
    {"EMISSRC_NAME", 80, {"Найменування\r\n   джерела", "    викиду"}, 2, 0},
    {"SUBST_NAME", 180, {"Найменування забруднюючої\r\n               речовини", nullptr}, 2, 2},
    {"SUBST_ID", 45, {"Код\r\nречо-", "вини"}, 2, 2},
    {"GS", 60, {"       Викиди", "за реглам."}, 1, 2},
    {"GS_S", 60, {"реч-ни, г/с", " залповий"}, 0, 2},
    {"FREQ", 60, {"Періодич.,\r\n   раз/рік", nullptr}, 2, 2},
    {"DURATION", 60, {"Тривалість\r\n   викиду,", "   год,хв"}, 2, 2},
    {"TR_S", 60, {"Річна вел-\r\n  на залп.", "  викидів"}, 2, 2},
};
// 205: 13 columns, 2 header rows.
const LayoutColumn k205[] = {
    {"EMISSRC_ID", 40, {"№\r\nдже-", "рела"}, 2, 0},
    {"GOU_SUM", 80, {"               Клас +", "           І"}, 1, 1},
    {"GOU_P_SUM", 80, {"код ГОУ", "           П"}, 0, 2},
    {"GOU_NAME", 80, {" Найменування", "           І"}, 1, 3},
    {"GOU_NAME_P", 80, {" ГОУ", "           П"}, 0, 4},
    {"SUBST_ID", 45, {"Код\r\nречо-", "вини"}, 2, 5},
    {"SUBST_NAME", 150, {"Найменування забруд. реч-н,\r\nза якими пров. газоочистка", nullptr}, 2, 5},
    {"CONC_IN", 60, {"    Конц. на\r\n    (макс.),", "         І"}, 1, 5},
    {"CONC_IN_P", 60, {"вході в ГОУ\r\nмг/м3", "         П"}, 0, 5},
    {"EFFECT", 40, {" Ефект.", "     І"}, 1, 5},
    {"EFFECT_P", 40, {"ГОУ,\r\n%", "     П"}, 0, 5},
    {"CONC_OUT", 60, {"    Конц. на\r\n    (макс.),", "         І"}, 1, 5},
    {"CONC_OUT_P", 60, {"вих. з ГОУ\r\nмг/м3", "         П"}, 0, 5},
};
// 207: 5 columns, 2 header rows.
const LayoutColumn k207[] = {
    {"EMISSRC_ID", 40, {"№", "джер."}, 2, 0},
    {"SUBST_ID", 45, {"Код", "реч-ни"}, 2, 1},
    {"SUBST_NAME", 250, {"  Найменування забруднюючої речовини", nullptr}, 2, 1},
    {"GDK", 65, {"Конц. в приз", "в долях ГДК"}, 1, 1},
    {"MG", 65, {"емн. шарі", "   мг/м3"}, 0, 1},
};
// 208: 9 columns, 1 header rows.
const LayoutColumn k208[] = {
    {"EMISSRC_ID", 40, {"№\r\nджер.\r\nвикид."}, 0, 0},
    {"MEAS_NAME", 180, {"\r\n   Найменування  заходів"}, 0, 1},
    {"TERMIN", 60, {"Термін\r\nвикон-ня\r\nзаходів"}, 0, 1},
    {"SUBST_ID", 40, {"Код\r\nречо-\r\nвини"}, 0, 3},
    {"SUBST_NAME", 180, {"\r\n  Найменування речовини"}, 0, 3},
    {"GS_BEF", 80, {"Обсяг викид.\r\nдо викон.\r\nзаходів, г/с"}, 0, 3},
    {"GS_AFT", 80, {"Обсяг викид.\r\nпісля викон.\r\nзаходів, г/с"}, 0, 3},
    {"GS_NGDV", 80, {"Норматив\r\nгран-доп.\r\nвикиду, г/с"}, 0, 3},
    {"TR_EFF", 80, {"Ефект-сть\r\nвпровадження\r\nзаходів, т/рік"}, 0, 3},
};
// 209: 16 columns, 3 header rows.
const LayoutColumn k209[] = {
    {"EMISSRC_ID", 40, {"№", "джер.", "викиду"}, 10, 0},
    {"SUBST_ID", 40, {"Код", "реч-ни", nullptr}, 10, 1},
    {"SUBST_NAME", 140, {"   Найменування", "        речовини", nullptr}, 10, 1},
    {"GS_1", 60, {nullptr, "          На 20", "     г/с"}, 5, 1},
    {"TR_1", 60, {nullptr, "__ рік", " т/рік(оцін)"}, 1, 1},
    {"GS_2", 60, {nullptr, "          На 20", "     г/с"}, 5, 1},
    {"TR_2", 60, {nullptr, "__ рік", " т/рік(оцін)"}, 1, 1},
    {"GS_3", 60, {"Нормативи", "          На 20", "     г/с"}, 5, 1},
    {"TR_3", 60, {"  викидів", "__ рік", " т/рік(оцін)"}, 1, 1},
    {"GS_4", 60, {"забруд-чих", "          На 20", "     г/с"}, 5, 1},
    {"TR_4", 60, {"речовин", "__ рік", " т/рік(оцін)"}, 1, 1},
    {"GS_5", 60, {nullptr, "          На 20", "     г/с"}, 5, 1},
    {"TR_5", 60, {nullptr, "__ рік", " т/рік(оцін)"}, 1, 1},
    {"GS_GDV", 60, {nullptr, nullptr, "     г/с"}, 5, 1},
    {"TR_GDV", 60, {nullptr, "ГДВ", " т/рік(оцін)"}, 0, 1},
    {"YEAR_GDV", 50, {"  Рік", "досягн.", "  ГДВ"}, 10, 1},
};
// 210: 9 columns, 2 header rows.
const LayoutColumn k210[] = {
    {"EMISSRC_ID", 40, {"№\r\nджер.", "викиду"}, 2, 0},
    {"SUBST_ID", 40, {"Код\r\nреч-ни", nullptr}, 2, 1},
    {"SUBST_NAME", 200, {"\r\n    Найменування речовини", nullptr}, 2, 1},
    {"GS_1", 60, {"Обсяги вик.", "   20__"}, 1, 1},
    {"GS_2", 60, {" по роках\r\n  у т.ч. кожн", "   20__"}, 1, 1},
    {"GS_3", 60, {"(усіма стац\r\nим стаціон.", "   20__"}, 1, 1},
    {"GS_4", 60, {"іонарн. дже\r\nджерелом)", "   20__"}, 1, 1},
    {"GS_5", 60, {"релами,\r\n, г/с", "   20__"}, 0, 1},
    {"GS_GDV", 60, {"Гранично-\r\nдопуст.", "викиди"}, 2, 1},
};
// 211: 10 columns, 2 header rows.
const LayoutColumn k211[] = {
    {"EMISSRC_ID", 40, {"№\r\nджер.", "викиду"}, 2, 0},
    {"POINT_ID", 40, {"№\r\nконтр.", "точки"}, 2, 1},
    {"PROD", 80, {"Виробництво,\r\n   дільниця,", "       цех"}, 2, 1},
    {"SUBST_ID", 40, {"  Код\r\nреч-ни", nullptr}, 2, 3},
    {"SUBST_NAME", 160, {"   Найменування речовини,\r\n      яка контролюється", nullptr}, 2, 3},
    {"MG", 60, {"   Дозволен\r\n            вики", "      мг/м3"}, 1, 3},
    {"GS", 60, {"ий обсяг\r\nдів)", "       г/с"}, 0, 3},
    {"FREQ", 90, {"  Періодичність\r\n    контролю", nullptr}, 2, 3},
    {"METHOD", 90, {" Назва методики\r\n(посилан. на НД)", nullptr}, 2, 3},
    {"EXECUTOR", 90, {"Організація, що\r\n провод. вимір.", nullptr}, 2, 3},
};
// 212: 10 columns, 3 header rows.
const LayoutColumn k212[] = {
    {"POINT_ID", 40, {"Контро", "Номер", nullptr}, 9, 0},
    {"X", 40, {"льна  т", "    Коор", "   X"}, 5, 0},
    {"Y", 40, {"очка", "динати", "   Y"}, 0, 0},
    {"SUBST_ID", 40, {"Код", "реч-ни", nullptr}, 10, 3},
    {"SUBST_NAME", 180, {"    Найменування речовини,", "       яка контролюється", nullptr}, 10, 3},
    {"METHOD", 90, {"Методика пров.", "контроль.вимірів", nullptr}, 10, 3},
    {"FREQ", 90, {"Періодич.провед.", "        вимірів", nullptr}, 10, 3},
    {"DIR", 60, {"Еталонні", "Напрямок", "вітру,град."}, 9, 3},
    {"MS", 60, {"розрахун.", "Небезпечна", "швидк.,м/с"}, 9, 3},
    {"MG", 60, {"конц-ції", "Конц-ція", "   мг/м3"}, 8, 3},
};
// 301: 3 columns, 1 header rows.
const LayoutColumn k301[] = {
    {"SUBST_ID", 40, {"  Код\r\nреч-ни"}, 0, 0},
    {"SUBST_NAME", 250, {"\r\n         Найменування речовини"}, 0, 0},
    {"NEED", 120, {"Доцільність провед-ня\r\nрозрахунків розсіюв.\r\n(так/ні) М/ГДК>Ф"}, 0, 0},
};
// 306: 8 columns, 2 header rows.
const LayoutColumn k306[] = {
    {"SUBST_ID", 40, {" Код", "реч-ни"}, 2, 0},
    {"SUBST_NAME", 260, {"        Найменування речовини", nullptr}, 2, 0},
    {"HEIGHT_AVE", 60, {"Середня", "висота, м"}, 2, 0},
    {"GS_TOTAL", 60, {"   Викид по", "      г/с"}, 1, 0},
    {"TR_TOTAL", 60, {"підприєм.", "    т/рік"}, 0, 0},
    {"MG_GDK", 60, {"    ГДК,", "    мг/м3"}, 2, 0},
    {"FACTOR", 110, {"М/ГДК/Н для Н>10", "М/ГДК для Н<10"}, 2, 0},
    {"COMMENTS", 60, {" Примітки", nullptr}, 2, 0},
};
// The order matches kNumbers, kKeys and kForms, since the lookups below share one index. The count
// before the heights is the number of header rows: DefineTable reads that many heights and one
// head text per row from every column, and a nullptr gives an empty cell. In 202 the three heights
// are 16, 70 and 16, the middle row tall for texts of up to four lines. Its top row reads
// "Параметри джерел викиду" across HEIGHT to DIAMETER_P, with "Пара" and "метри" in neighbouring
// cells.
const TableLayout kTables[] = {
    {201, "Перелік забруднюючих речовин, які викидаються у атмосферне повітря", "", 1, {32}, k201},
    {202, "Параметри джерел викидів", "(частина 1)", 3, {16, 70, 16}, k202},
    {203, "Параметри джерел викидів", "(частина 2)", 3, {30, 16, 16}, k203},
    {204, "Характеристика джерел залпових викидів", "", 2, {30, 16}, k204},
    {205, "Характеристика газоочисного устаткування", "", 2, {30, 16}, k205},
    {207, "Перелік джерел, внесок яких > 0,1 ГДК", "", 2, {16, 16}, k207},
    {208, "Перелік повітряохоронних заходів щодо зниження обсягів викидів", "", 1, {45}, k208},
    {209, "Пропозиції по нормативах гранично допустимих та тимчасово погоджених викидів", "", 3, {16, 16, 16}, k209},
    {210, "Пропозиції щодо дозволених обсягів викидів", "", 2, {30, 16}, k210},
    {211, "План-графік контролю за дотриманням нормативів", "", 2, {30, 16}, k211},
    {212, "Контрольні значення приземних концентрацій", "", 3, {16, 16, 16}, k212},
    {301, "Доцільність проведення розрахунків розсіювання", "", 1, {45}, k301},
    {306, "Доцільність проведення контролю", "", 2, {16, 16}, k306},
};

using K = KeyFrom;
// The site part of a key. Its column -1 is never read: LocateRow takes the site from the record
// the grid row came from, InitNewRow writes it into new rows, and DefineTable turns it into the
// grid's hidden group field. Table 201 has no site in its key, so its rows are neither grouped nor
// stamped by site.
const KeyPart kSite{"SITE_ID", K::Site, -1};

// For each table, the columns that must not be empty and the parts a row's key is built from, each
// part with the grid column it is read from. LocateRow returns -(c+1) for an empty tested column
// c, so for 203 an empty substance cell in column 1 gives -2. The part columns are where each
// layout's groups start (the last number of a layout column): in 211 the source in 0, the control
// point in 1 and the substance in 3. In 205 an empty GOU_NAME is keyed as "-", so the row still
// has a full key.
const TableKey kKeys[] = {
    {{0}, {{"SUBST_ID", K::SubstCode, 0}}},
    {{0}, {kSite, {"EMISSRC_ID", K::Number, 0}}},
    {{0, 1}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"SUBST_ID", K::SubstCode, 1}}},
    {{0, 3}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"SUBST_ID", K::SubstCode, 3}}},
    {{0, 5}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"GOU_NAME", K::NameOrDash, 3}, {"GOU_NAME_P", K::NameOrDash, 4},
              {"SUBST_ID", K::SubstCode, 5}}},
    {{0, 1}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"SUBST_ID", K::SubstCode, 1}}},
    {{0, 3}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"MEAS_NAME", K::NameOrDash, 1}, {"SUBST_ID", K::SubstCode, 3}}},
    {{0, 1}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"SUBST_ID", K::SubstCode, 1}}},
    {{0, 1}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"SUBST_ID", K::SubstCode, 1}}},
    {{0, 1, 3}, {kSite, {"EMISSRC_ID", K::Number, 0}, {"POINT_ID", K::Number, 1}, {"SUBST_ID", K::SubstCode, 3}}},
    {{0, 3}, {kSite, {"POINT_ID", K::Number, 0}, {"SUBST_ID", K::SubstCode, 3}}},
    {{0}, {kSite, {"SUBST_ID", K::SubstCode, 0}}},
    {{0}, {kSite, {"SUBST_ID", K::SubstCode, 0}}},
};

// The table numbers in the order the three arrays above are indexed; indexOfTable searches this
// array. Each number appears once, and a duplicate would always resolve to its first position.
const int kNumbers[] = {201, 202, 203, 204, 205, 207, 208, 209, 210, 211, 212, 301, 306};

// Each entry lists the table, the first and last column of the range, the picker, the column the
// code goes to and the column the name goes to (-1 for none). PickForCell uses the first entry
// whose range holds the clicked column, but within a table these ranges do not overlap. In 204 a
// click on column 0 or 1 picks a source whose number fills column 0 and whose name fills column 1.
// In 203 only column 0 opens the source picker and fills nothing else. Table 202 has no entry, so
// none of its cells opens a picker.
const PickCell kPickCells[] = {
    {201, 0, 1, PickerPort::Substance, 0, 1},   {203, 0, 0, PickerPort::Source, 0, -1},
    {203, 1, 2, PickerPort::Substance, 1, 2},   {204, 0, 1, PickerPort::Source, 0, 1},
    {204, 2, 3, PickerPort::Substance, 3, 2},   {205, 0, 0, PickerPort::Source, 0, -1},
    {205, 5, 6, PickerPort::Substance, 5, 6},   {207, 0, 0, PickerPort::Source, 0, -1},
    {207, 1, 2, PickerPort::Substance, 1, 2},   {208, 0, 0, PickerPort::Source, 0, -1},
    {208, 3, 4, PickerPort::Substance, 3, 4},   {209, 0, 0, PickerPort::Source, 0, -1},
    {209, 1, 2, PickerPort::Substance, 1, 2},   {210, 0, 0, PickerPort::Source, 0, -1},
    {210, 1, 2, PickerPort::Substance, 1, 2},   {211, 0, 0, PickerPort::Source, 0, -1},
    {211, 3, 4, PickerPort::Substance, 3, 4},   {212, 3, 4, PickerPort::Substance, 3, 4},
    {301, 0, 1, PickerPort::Substance, 0, 1},   {306, 0, 1, PickerPort::Substance, 0, 1},
};

// Every column of a form grouped by one field.
const PrintForm kForms[] = {
    {"ovns_rech", groupedBy({"_RECNO", "SUBST_ID", "SUBST_NAME", "GDK_OBRV", "DANGER_CLASS", "TR"}, "SUBST_ID")},
    {"ovns_dzherel", groupedBy({"EMISSRC_ID", "EMISSRC_NAME", "HOURS", "HOURS_P", "HEIGHT", "HEIGHT_P", "DIAMETER", "DIAMETER_P",
                                "X1", "Y1", "X2", "Y2", "VOLUME", "VOLUME_P", "VELOCITY", "VELOCITY_P", "TEMP", "TEMP_C"},
                               "EMISSRC_ID")},
    {"ovns_vykyd", joined({groupedBy({"EMISSRC_ID"}, "EMISSRC_ID"),
                           groupedBy({"SUBST_ID", "SUBST_NAME", "CONC_MAX", "CONC_MAX_P", "CONC_AVE", "CONC_AVE_P", "GS", "GS_P",
                                      "TR", "TR_P"},
                                     "SUBST_ID")})},
    {"ovns_zalp", joined({groupedBy({"EMISSRC_ID", "EMISSRC_NAME"}, "EMISSRC_ID"),
                          groupedBy({"SUBST_NAME", "SUBST_ID", "GS", "GS_S", "FREQ", "DURATION", "TR_S"}, "SUBST_ID")})},
    {"ovns_gou", joined({groupedBy({"EMISSRC_ID"}, "EMISSRC_ID"), groupedBy({"GOU_SUM"}, "GOU_NAME"),
                         groupedBy({"GOU_P_SUM"}, "GOU_NAME_P"), groupedBy({"GOU_NAME"}, "GOU_NAME"),
                         groupedBy({"GOU_NAME_P"}, "GOU_NAME_P"),
                         groupedBy({"SUBST_ID", "SUBST_NAME", "CONC_IN", "CONC_IN_P", "EFFECT", "EFFECT_P", "CONC_OUT", "CONC_OUT_P"},
                                   "SUBST_ID")})},
    {"ovns_01gdk", joined({groupedBy({"EMISSRC_ID"}, "EMISSRC_ID"), groupedBy({"SUBST_ID", "SUBST_NAME", "GDK", "MG"}, "SUBST_ID")})},
    {"ovns_zahod", joined({groupedBy({"EMISSRC_ID"}, "EMISSRC_ID"), groupedBy({"MEAS_NAME", "TERMIN"}, "MEAS_NAME"),
                           groupedBy({"SUBST_ID", "SUBST_NAME", "GS_BEF", "GS_AFT", "GS_NGDV", "TR_EFF"}, "SUBST_ID")})},
    {"ovns_norm", {}},
    {"ovns_prop", joined({groupedBy({"_RECNO", "SUBST_ID", "SUBST_NAME"}, "_RECNO"),
                          groupedBy({"EMISSRC_ID", "GS_1", "GS_2", "GS_3", "GS_4", "GS_5", "GS_GDV"}, "EMISSRC_ID")})},
    {"ovns_control", joined({groupedBy({"EMISSRC_ID"}, "EMISSRC_ID"), groupedBy({"POINT_ID", "PROD"}, "POINT_ID"),
                             groupedBy({"SUBST_ID", "SUBST_NAME", "MG", "GS", "FREQ", "METHOD", "EXECUTOR"}, "SUBST_ID")})},
    {"ovns_conc", joined({groupedBy({"POINT_ID", "X", "Y"}, "POINT_ID"),
                          groupedBy({"SUBST_ID", "SUBST_NAME", "METHOD", "FREQ", "DIR", "MS", "MG"}, "SUBST_ID")})},
    {"ovns_d_rozr", groupedBy({"_RECNO", "SUBST_ID", "SUBST_NAME", "NEED"}, "SUBST_ID")},
    {"ovns_d_cont", groupedBy({"_RECNO", "SUBST_ID", "SUBST_NAME", "HEIGHT_AVE", "GS_TOTAL", "TR_TOTAL", "MG_GDK", "FACTOR",
                               "COMMENTS"},
                              "SUBST_ID")},
};

} // namespace

// Returns the layout of a table by its number, or null for a number not in kNumbers:
// ovnsTable(207) finds position 5 and returns the sixth layout.
const TableLayout* ovnsTable(int number)
{
    const int i = indexOfTable(kNumbers, number);
    return i < 0 ? nullptr : &kTables[i];
}

// Returns the key that LocateRow and the dataset's update table use for that table. Every listed
// number has one, including 201, whose key is the substance alone.
const TableKey* ovnsKey(int number)
{
    const int i = indexOfTable(kNumbers, number);
    return i < 0 ? nullptr : &kKeys[i];
}

// Returns the template name and, for each printed column, the field whose group it belongs to. The
// 209 entry, "ovns_norm" with no columns, only keeps kForms aligned with kNumbers and is never
// returned.
const PrintForm* ovnsPrintForm(int number)
{
    const int i = indexOfTable(kNumbers, number);
    // The number test comes after the lookup, so an unknown number and 209 both give null.
    return i < 0 || number == 209 ? nullptr : &kForms[i];
}

// All 20 pick entries; the span views the static array, so it stays valid for the whole program.
std::span<const PickCell> ovnsPickCells() { return kPickCells; }
// The same array that indexOfTable searches, so a list built from it follows the order of kTables.
std::span<const int> ovnsNumbers() { return kNumbers; }

} // namespace aeris::reports
