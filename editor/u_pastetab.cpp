/*
 * Turns a clipboard table into typed values and writes them into one of the object's tables
 * through the caller's transaction. pasteRows checks the choice, takes each mapped database column
 * once and reads the column types from an empty query. It collapses the rows with rowsToPaste and
 * converts every cell. Only then does it empty the table if asked, writing each row with a
 * Firebird "update or insert ... matching" on the target's keys.
 */
#include "u_pastetab.h"

#include "u_error.h"
#include "u_fbclient.h"
#include "u_number.h"
#include "u_substcode.h"

#include <algorithm>

namespace aeris::editor {
namespace {

bool has(const std::vector<const char*>& list, const QString& name)
{
    return std::any_of(list.begin(), list.end(), [&](const char* k) { return name == QLatin1String(k); });
}

const PasteColumn* columnOf(const PasteTarget& t, const QString& name)
{
    for (const PasteColumn& c : t.columns)
        if (name == QLatin1String(c.column)) return &c;
    return nullptr;
}

// A cell's text as the column stores it: integers and floating numbers read in either decimal
// notation, a substance code in its text form, texts as they are; empty is null.
QVariant valueFor(const QString& text, const QString& column, db::FieldType type)
{
    // Empty text becomes a null value; a substance code goes through parseSubstId whatever the
    // column type, and code 0 is refused.
    if (text.isEmpty()) return {};
    if (column == QLatin1String("SUBST_ID")) {
        const auto id = obj::parseSubstId(text);
        if (!id || *id == 0) throw Error(QStringLiteral("«%1» не є кодом речовини").arg(text));
        return qlonglong(*id);
    }
    switch (type) {
    // Integers take no separators or fractions: "1 200" and "3.0" are errors.
    case db::FieldType::Integer:
    case db::FieldType::BigInt: {
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("«%1» не є цілим числом").arg(text));
        return v;
    }
    case db::FieldType::Double: {
        const auto v = numberWithEitherSeparator(text);
        if (!v) throw Error(QStringLiteral("«%1» не є числом").arg(text));
        return *v;
    }
    // Other types, such as texts, are stored as typed.
    default: return text;
    }
}

} // namespace

const std::vector<PasteTarget>& pasteTargets()
{
    // Built once, on the first call. Every key must also appear among the target's columns, since
    // checkPasteChoice dereferences the column found for a missing key. The last two targets have
    // no table: they are listed but refused.
    static const std::vector<PasteTarget> list = {
        {"джерела викиду", "EMISSION_SRC", {"SITE_ID", "EMISSRC_ID"},
         {{"№ проммайданчика", "SITE_ID"}, {"№ джерела викиду", "EMISSRC_ID"}, {"Назва джерела викиду", "EMISSRC_NAME"},
          {"Код типу джерела", "EMISSRC_TYPE"}, {"Висота", "HEIGHT"}, {"Діаметр", "DIAMETER"}, {"X1", "X1"}, {"Y1", "Y1"},
          {"X2", "X2"}, {"Y2", "Y2"}, {"Кут", "ANGLE"}, {"Витрата", "VOLUME"}, {"Швидкість", "SPEED"}, {"Температура", "TEMP"}}},
        {"склад викидів від джерел викиду", "EMISSION_DATA", {"SITE_ID", "EMISSRC_ID", "SUBST_ID", "EMIS_TYPE"},
         {{"№ проммайданчика", "SITE_ID"}, {"№ джерела викиду", "EMISSRC_ID"}, {"Код речовини", "SUBST_ID"},
          {"Код типу викиду", "EMIS_TYPE"}, {"мг/м3", "MGM3"}, {"г/с", "GS"}, {"кг/год", "KGH"}, {"т/рік", "TY"}}},
        {"джерела виділення", "EVOLVING_SRC", {"SITE_ID", "EMISSRC_ID", "EVOLSRC_ID"},
         {{"№ проммайданчика", "SITE_ID"}, {"№ джерела викиду", "EMISSRC_ID"}, {"№ джерела виділення", "EVOLSRC_ID"},
          {"Назва джерела виділення", "EVOLSRC_NAME"}, {"Код виробництва", "PROD_ID"}, {"Витрата", "VOLUME"},
          {"Температура", "TEMP"}, {"Вентсистема", "VENT_ID"}, {"Кількість", "EVOLSRC_NUM"}, {"Завантаженість", "LOAD"}}},
        {"склад викидів від джерел виділення", "EVOLVING_DATA", {"SITE_ID", "EMISSRC_ID", "EVOLSRC_ID", "SUBST_ID", "EMIS_TYPE"},
         {{"№ проммайданчика", "SITE_ID"}, {"№ джерела викиду", "EMISSRC_ID"}, {"№ джерела виділення", "EVOLSRC_ID"},
          {"Код речовини", "SUBST_ID"}, {"Код типу викиду", "EMIS_TYPE"}, {"мг/м3", "MGM3"}, {"г/с", "GS"}, {"кг/год", "KGH"}}},
        {"ГОУ", nullptr, {}, {}},
        {"ефективність очищення", nullptr, {}, {}},
    };
    return list;
}

QString checkPasteChoice(const PasteChoice& choice)
{
    // The checks return the first failure found, in this order.
    if (choice.target < 0 || choice.target >= int(pasteTargets().size())) return QStringLiteral("Невідома таблиця для вставки");
    const PasteTarget& t = pasteTargets()[size_t(choice.target)];
    if (!t.table) return QStringLiteral("Вставка до таблиці «%1» не передбачена").arg(QString::fromUtf8(t.name));
    QStringList missing;
    // Empty mapping entries are clipboard columns left out; any other must name a column of the
    // target.
    for (const QString& m : choice.mapping)
        if (!m.isEmpty() && !columnOf(t, m))
            return QStringLiteral("Таблиця «%1» не має поля %2").arg(QString::fromUtf8(t.name), m);
    for (const char* k : t.keys) {
        // An emission row without its type is of the usual type 0.
        if (qstrcmp(k, "EMIS_TYPE") == 0 || choice.mapping.contains(QLatin1String(k))) continue;
        missing << QString::fromUtf8(columnOf(t, QLatin1String(k))->caption);
    }
    if (!missing.isEmpty())
        return QStringLiteral("Для вставки до таблиці «%1» слід вказати колонки для полів: %2")
            .arg(QString::fromUtf8(t.name), missing.join(QStringLiteral(", ")));
    return {};
}

std::vector<QStringList> rowsToPaste(const std::vector<QStringList>& table, int columns)
{
    std::vector<QStringList> out;
    // Holds the last value of each column; it starts empty, so a leading empty cell in the first
    // row stays empty.
    QStringList remembered(columns);
    for (const QStringList& cells : table) {
        bool changed = false, started = false;
        for (int j = 0; j < columns; ++j) {
            QString text = j < cells.size() ? cells[j].trimmed() : QString();
            if (text == QLatin1String("-")) text.clear();
            // Empty cells never count as new. Rows ("1","5","a"), ("","6","") and ("","6","") give
            // ("1","5","a") and ("1","6",""): in the second, the cell after "6" clears the
            // remembered "a", and the third brings nothing new and is dropped.
            if (!text.isEmpty() && text != remembered[j]) changed = true;
            // Before the row's first value an empty cell repeats the one above.
            if (!text.isEmpty()) started = true;
            if (started) remembered[j] = text;
        }
        if (changed) out.push_back(remembered);
    }
    return out;
}

int pasteRows(db::Transaction& tra, const PasteChoice& choice, const std::vector<QStringList>& table)
{
    const QString why = checkPasteChoice(choice);
    if (!why.isEmpty()) throw Error(why);
    const PasteTarget& t = pasteTargets()[size_t(choice.target)];
    const QString tableName = QString::fromLatin1(t.table);
    // Rows longer than the first are cut to its width; shorter ones read as empty beyond their
    // end.
    const int columns = table.empty() ? 0 : int(table.front().size());

    // The columns written, each once (the first clipboard column assigned to it), and their types.
    std::vector<int> from;
    QStringList names;
    // A database column assigned to two clipboard columns takes the first; mapping entries beyond
    // the table's width are ignored.
    for (int j = 0; j < std::min<int>(columns, int(choice.mapping.size())); ++j)
        if (!choice.mapping[j].isEmpty() && !names.contains(choice.mapping[j])) {
            names << choice.mapping[j];
            from.push_back(j);
        }
    const bool defaultType = has(t.keys, QStringLiteral("EMIS_TYPE")) && !names.contains(QStringLiteral("EMIS_TYPE"));
    // The query returns no rows, but its column list gives each written column's type.
    db::Statement probe(tra, QStringLiteral("select * from %1 where 1 = 0").arg(tableName));
    std::vector<db::FieldType> types;
    for (const QString& n : names) types.push_back(probe.columns().at(size_t(probe.columnIndex(n))).type);

    // Every row is converted before anything is written.
    const std::vector<QStringList> rows = rowsToPaste(table, columns);
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        QVariantList v;
        for (size_t c = 0; c < from.size(); ++c) {
            try {
                v << valueFor(rows[r][from[c]], names[int(c)], types[c]);
            } catch (const Error& e) {
                // The row number counts the rows rowsToPaste kept, which differs from the
                // clipboard row once a row was dropped; the column is the clipboard's, from 1.
                throw Error(QStringLiteral("Рядок %1, колонка %2: %3").arg(r + 1).arg(from[c] + 1).arg(e.message()));
            }
        }
        if (defaultType) v << 0;
        values.push_back(v);
    }

    // Every written name passed checkPasteChoice, so only the target's listed columns reach the
    // SQL text.
    QStringList columnsSql = names, params;
    if (defaultType) columnsSql << QStringLiteral("EMIS_TYPE");
    for (int i = 0; i < columnsSql.size(); ++i) params << QStringLiteral(":p%1").arg(i);
    QStringList keys;
    for (const char* k : t.keys) keys << QString::fromLatin1(k);
    // The delete runs in the same transaction, after every row has converted.
    if (choice.replace) db::Statement(tra, QStringLiteral("delete from %1").arg(tableName)).execute();
    // Only the columns given are written: a matching stored row keeps the others.
    db::Statement write(tra, QStringLiteral("update or insert into %1 (%2) values (%3) matching (%4)")
                                 .arg(tableName, columnsSql.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")),
                                      keys.join(QStringLiteral(", "))));
    for (size_t r = 0; r < values.size(); ++r) {
        // One prepared statement is reused, its parameters set by position for each row.
        for (int i = 0; i < values[r].size(); ++i) write.setParam(i, values[r][i]);
        try {
            write.execute();
        } catch (const Error& e) {
            throw Error(QStringLiteral("Рядок %1: %2").arg(r + 1).arg(e.message()));
        }
    }
    // The count is of rows written, after rows that brought nothing new were dropped.
    return int(values.size());
}

} // namespace aeris::editor
