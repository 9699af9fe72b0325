/*
 * Prepares the engine's input before a run. It empties the exchange folder, writes the exchange
 * and engine folders into the settings file, and then builds each file listed in inputFiles. Each
 * file is copied from its template in the engine folder, emptied, and filled row by row from the
 * calculation table with the listed number. A FieldFrom entry maps a template field to a dataset
 * column. It says whether the value is taken as is, cut to its remainder below 100000, or replaced
 * by the row's 1-based position. substancesWithoutGdkPart finds the substances whose remainder is
 * 0, since the files could not tell them apart.
 */
#include "u_engineinput.h"

#include "DBF.h"
#include "d_calc.h"
#include "u_error.h"
#include "u_files.h"
#include "u_ini.h"
#include "u_paths.h"
#include "u_t21.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace aeris::calc {
namespace {

// What a field receives: a column's value, its sanitary part (a substance code in the engine's
// terms), or the row's place in its table.
enum class Take { Value, GdkPart, Sequence };

// Each FieldFrom names a template field and where its value comes from. column is nullptr only in
// the one Sequence entry, which takes no value from the dataset.
struct FieldFrom {
    int field; // 1-based, in the template's order
    const char* column;
    Take take = Take::Value;
};

// table is the number handed to calc.tableDataset to get the rows for this file.
struct InputFile {
    const char* file;
    int table; // the calculation module's table number
    std::vector<FieldFrom> fields;
};

// Field numbers are the template's own and may skip some. For example, city.dbf sets neither field
// 2 nor fields 9–16, so those fields are not written here. The list is built once, on the first
// call.
const std::vector<InputFile>& inputFiles()
{
    using T = Take;
    static const std::vector<InputFile> files = {
        {"city.dbf", 1,
         {{1, "CITY_ID"}, {3, "TEMP_MAX"}, {4, "TEMP_MIN"}, {5, "WINDSPEED"}, {6, "KOEF_STRAT"}, {7, "ANGLE"}, {8, "AREA"},
          {17, "GDK_NEED"}}},
        {"prom_pl.dbf", 2, {{1, "CITY_ID"}, {2, "SITE_ID"}, {4, "X"}, {5, "Y"}, {6, "ANGLE"}}},
        {"istochn.dbf", 3,
         {{1, "CITY_ID"}, {2, "SITE_ID"}, {3, "EMISSRC_ID"}, {5, "MODEL_ANGLE"}, {6, "KOEF_REL"}, {7, "X1"}, {8, "Y1"}, {9, "X2"},
          {10, "Y2"}, {11, "HEIGHT"}, {12, "DIAMETER_SPEED"}, {13, "VOLUME"}, {14, "TEMP"}, {15, "DANGER_CLASS"}}},
        {"sostav.dbf", 4,
         {{1, "CITY_ID"}, {2, "SITE_ID"}, {3, "EMISSRC_ID"}, {4, "SUBST_ID", T::GdkPart}, {5, "KOEF"}, {6, "GS_05"}, {7, "GS_1"},
          {8, "GS_2"}, {9, "GS_4"}, {10, "GS_6"}, {11, "GS_8"}, {12, "GS_10"}, {13, "GS_12"}, {14, "GS_14"}, {15, "GS_16"}, {16, "TR"}}},
        {"substan.dbf", 5, {{1, "SUBST_ID", T::GdkPart}, {3, "GDK"}, {4, "KOEF"}}},
        {"gr_summ.dbf", 6,
         {{1, "GROUP_ID"}, {2, "SUBST_ID1", T::GdkPart}, {3, "SUBST_ID2", T::GdkPart}, {4, "SUBST_ID3", T::GdkPart},
          {5, "SUBST_ID4", T::GdkPart}, {6, "SUBST_ID5", T::GdkPart}, {7, "SUBST_ID6", T::GdkPart}, {8, "SUBST_ID7", T::GdkPart},
          {9, "SUBST_ID8", T::GdkPart}, {10, "SUBST_ID9", T::GdkPart}, {11, "SUBST_ID10", T::GdkPart}, {12, "KOEF_POTEN"}}},
        {"fon.dbf", 7,
         {{1, "CITY_ID"}, {2, "SUBST_ID", T::GdkPart}, {3, "BG"}, {4, "X"}, {5, "Y"}, {6, "CONC_GDK"}, {7, "C_GDK_N"}, {8, "C_GDK_NE"},
          {9, "C_GDK_E"}, {10, "C_GDK_SE"}, {11, "C_GDK_S"}, {12, "C_GDK_SW"}, {13, "C_GDK_W"}, {14, "C_GDK_NW"}}},
        {"f_r1.dbf", 15,
         {{1, "CITY_ID"}, {3, "BG"}, {4, "MAX_CONTRIB"}, {5, "MAX_CONC"}, {6, "MS_1"}, {7, "MS_2"}, {8, "MS_3"}, {9, "MS_4"},
          {10, "MS_5"}, {11, "UMC_1"}, {12, "UMC_2"}, {13, "UMC_3"}, {14, "UMC_4"}, {15, "UMC_5"}, {16, "DIR_STEP"}, {17, "FIX_DIR"}}},
        {"f_r2.dbf", 11, {{1, "CITY_ID"}, {2, "SITE_ID"}}},
        {"f_r3.dbf", 12, {{1, "SUBST_ID", T::GdkPart}}},
        {"f_r4.dbf", 13, {{1, "GROUP_ID"}}},
        {"f_r5.dbf", 14, {{1, "SITE_ID"}, {2, "X"}, {3, "Y"}, {4, "L"}, {5, "W"}, {6, "ANGLE"}, {7, "DX"}, {8, "DY"}, {9, "ZONE_ID"}}},
        {"f_r51.dbf", 16, {{1, nullptr, T::Sequence}, {2, "X"}, {3, "Y"}, {4, "ZONE_ID"}}},
    };
    return files;
}

// An invalid QVariant and a null one are treated alike, so either gives a GdkPart of 0.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

} // namespace

QString engineFolder(AppPaths& paths) { return paths.utilsDir(); }
QString exchangeFolder(AppPaths& paths) { return paths.engineFilesDir(); }
QString settingsFile(AppPaths& paths) { return paths.engineSettingsFile(); }

QStringList substancesWithoutGdkPart(reports::TDataModuleCalc& calc)
{
    QStringList out;
    // The query picks codes whose remainder below 100000 is 0. For example, 2300000 is listed,
    // while 2300301, whose remainder is 301, is not.
    db::Statement st(calc.IBTransaction, QStringLiteral("select SUBST_ID, SUBST_NAME from SUBSTANCES where mod(SUBST_ID, 100000) = 0 "
                                                        "order by SUBST_ID"));
    st.open();
    while (st.fetch()) out << QStringLiteral("%1 / %2").arg(obj::FormatSubstCode(st.value(0).toLongLong(), QStringLiteral(" / ")),
                                                             st.value(1).toString());
    return out;
}

void WriteEngineInput(AppPaths& paths, reports::TDataModuleCalc& calc)
{
    // Nothing of an earlier run stays: above all no result the engine did not write this time.
    const QDir exchange(exchangeFolder(paths));
    if (!QDir().mkpath(exchange.path())) throw IoError(QStringLiteral("Не вдалося створити каталог %1").arg(exchange.path()));
    // Every file is removed, including hidden and system ones. Each is made owner-writable first,
    // since a read-only file could not otherwise be removed.
    for (const QFileInfo& f : exchange.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(f.filePath());
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        file.remove();
    }
    // Only the result file's removal is checked: the run treats ras_dsx.dbf being present as the
    // calculation having finished, so a stale copy would pass for a fresh one.
    const QString stale = exchange.filePath(QStringLiteral("ras_dsx.dbf"));
    QFile::remove(stale);
    if (QFileInfo::exists(stale))
        throw IoError(QStringLiteral("Не вдалося видалити результати попереднього розрахунку: %1").arg(QDir::toNativeSeparators(stale)));

    // The file is loaded, changed and saved again, so its other keys stay as they were. Only
    // Directory/Base and External Tools/NSI are set, both with native separators.
    IniFile settings(settingsFile(paths));
    IniDocument doc = settings.load();
    doc.setValue(QStringLiteral("Directory"), QStringLiteral("Base"), QDir::toNativeSeparators(exchange.path()));
    doc.setValue(QStringLiteral("External Tools"), QStringLiteral("NSI"), QDir::toNativeSeparators(engineFolder(paths)));
    settings.save(doc);

    const QDir engine(engineFolder(paths));
    for (const InputFile& in : inputFiles()) {
        const QString name = QString::fromLatin1(in.file);
        const QString target = exchange.filePath(name);
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(target);
        QFile::copy(engine.filePath(name), target); // a missing template: Open says which file
        // The copy keeps the template's permissions, read-only in an installed program folder.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        dbf::TDBF dbf;
        dbf.setTableName(target);
        dbf.Open();
        // Any record the template holds is dropped, so only this run's rows end up in the file.
        dbf.EmptyTable();
        db::Dataset& ds = *calc.tableDataset(in.table);
        // The dataset is closed and opened again, so its rows come from a fresh open.
        ds.close();
        ds.open();
        std::vector<int> columns;
        // Column positions are looked up once per file. A null column gets -1 and is never read,
        // since Sequence uses the row number instead.
        for (const FieldFrom& f : in.fields) columns.push_back(f.column ? ds.field(QString::fromLatin1(f.column)).index() : -1);
        for (int r = 0; r < ds.recordCount(); ++r) {
            dbf.Append();
            for (size_t i = 0; i < in.fields.size(); ++i) {
                const FieldFrom& f = in.fields[i];
                // A Sequence field gets the 1-based row number, so the third row writes 3.
                QVariant v = f.take == Take::Sequence ? QVariant(r + 1) : ds.valueAt(r, columns[i]);
                // For example, 1230457 becomes 30457.
                if (f.take == Take::GdkPart) v = isNull(v) ? 0 : QVariant(v.toLongLong() % 100000);
                // fieldText formats the value to the template field's definition. A value that
                // does not fit there throws, as the header's failure rule says.
                dbf.SetFieldData(f.field, dbf::fieldText(v, dbf.fieldInfo(f.field)));
            }
            // Post commits the appended record before the next row starts.
            dbf.Post();
        }
        // Both the dataset and the file are closed before the next input file is written.
        ds.close();
        dbf.Close();
    }
}

} // namespace aeris::calc
