/*
 * Reads the engine's result table into a list of rows, then replaces the RESULTS table with them
 * through PROC_RES_BI. Each record's code is resolved to a task substance through the map built by
 * substancesByGdkPart, and a separate point's site is resolved through the POINTS table. Nothing
 * is written until every record has parsed. PublishMaps uses the same substance map, plus the
 * summation groups, to paint a caption strip over each bitmap in the exchange folder and save it
 * back in place. It then copies each bitmap, and every DXF file, into the project's out folder.
 * Both functions query through calc.IBTransaction, which must be usable when they are called.
 */
#include "u_results.h"

#include "DBF.h"
#include "d_calc.h"
#include "u_engineinput.h"
#include "u_error.h"
#include "u_number.h"
#include "u_paths.h"
#include "u_t21.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>

namespace aeris::calc {
namespace {

// The fields of a record of the result file (1-based, as the engine writes them).
constexpr int kKind = 1, kSite = 2, kCode = 3, kX = 4, kY = 5, kAltX = 6, kAltY = 7, kDivisor = 8, kConc = 9, kGdk = 10, kDir = 11,
              kSpeed = 12;
// The field that holds the number of each of the five reported sources. The source's share is in
// the next field, so the pairs are 14/15, 19/20, 24/25, 29/30 and 34/35.
constexpr int kSources[] = {14, 19, 24, 29, 34};

// One record of the result file, already converted to the parameter values of PROC_RES_BI in the
// order they are bound. A null QVariant stands for an empty field and is bound as such.
struct ResultRow {
    QVariant site, subst, x, y, mg, gdk, dir, ms;
    QVariant sources[5], contrib[5];
};

// A number field: null when empty; an error naming the record and field otherwise.
std::optional<double> number(const dbf::TDBF& file, int field, int record)
{
    // GetFieldData reads the current record, so the caller must position the file first. The
    // record number is used only in the message.
    const QString text = file.GetFieldData(field).trimmed();
    if (text.isEmpty()) return std::nullopt;
    // A non-empty field that numberWithEitherSeparator rejects aborts the whole import before the
    // database is touched.
    const auto v = numberWithEitherSeparator(text);
    if (!v) throw Error(QStringLiteral("Файл результатів: запис %1, поле %2: \"%3\" не є числом").arg(record).arg(field).arg(text));
    return v;
}

QVariant value(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
// Truncation is toward zero, so 3.9 is stored as 3 and -3.9 as -3. An empty field stays null in
// both helpers.
QVariant integer(const std::optional<double>& v) { return v ? QVariant(qlonglong(std::trunc(*v))) : QVariant(); }

// The task's substances (code and name) by the sanitary part the engine names them by; the first
// of a part where two share it.
QHash<qlonglong, std::pair<qlonglong, QString>> substancesByGdkPart(reports::TDataModuleCalc& calc)
{
    QHash<qlonglong, std::pair<qlonglong, QString>> out;
    db::Statement st(calc.IBTransaction, QStringLiteral("select SUBST_ID, SUBST_NAME from SUBSTANCES_C order by SUBST_ID"));
    st.open();
    while (st.fetch()) {
        const qlonglong id = st.value(0).toLongLong();
        // The key is the id modulo 100000, so ids 100330 and 330 both land on key 330. Rows come
        // ordered by SUBST_ID and an existing key is never overwritten, so the smaller id keeps
        // the key.
        if (!out.contains(id % 100000)) out.insert(id % 100000, {id, st.value(1).toString()});
    }
    return out;
}

} // namespace

QString mapFileName(int site, qint64 code, int state, const QString& extension)
{
    const QString stem = QStringLiteral("%1_%2").arg(site).arg(code);
    // Site 7, code 330 and state 0 give "7_330.bmp"; with state 2 they give "7_330(2).bmp". A
    // negative state is treated like 0.
    return (state > 0 ? stem + QStringLiteral("(%1)").arg(state) : stem) + u'.' + extension;
}

int ImportResults(AppPaths& paths, reports::TDataModuleCalc& calc)
{
    dbf::TDBF file;
    file.setTableName(QDir(exchangeFolder(paths)).filePath(QStringLiteral("ras_dsx.dbf")));
    file.setReadOnly(true);
    file.Open();
    // An empty file is an error rather than zero results, so the rows already in RESULTS stay
    // untouched.
    if (file.RecordCount() == 0) {
        file.Close();
        throw Error(QStringLiteral("Розрахунок не дав результатів: файл результатів порожній"));
    }
    const QHash<qlonglong, std::pair<qlonglong, QString>> byGdk = substancesByGdkPart(calc);
    // A separate point belongs to the site the task gives it, not to the grid read before it.
    QHash<QPair<qint64, qint64>, QVariant> pointSites;
    {
        db::Statement st(calc.IBTransaction, QStringLiteral("select X, Y, SITE_ID from POINTS"));
        st.open();
        // Coordinates are keyed in hundredths rounded to the nearest integer: (12.34, 7.0) becomes
        // (1234, 700). A result record therefore matches a point to within 0.01. Two points that
        // round to the same key keep the site of the later row, because insert replaces.
        while (st.fetch())
            pointSites.insert({qint64(std::llround(st.value(0).toDouble() * 100)), qint64(std::llround(st.value(1).toDouble() * 100))},
                              st.value(2));
    }

    std::vector<ResultRow> rows;
    rows.reserve(size_t(file.RecordCount()));
    QVariant site; // the site of the records that give none
    file.First();
    // rec is 1-based so that messages name records as counted from 1. First positions the file on
    // record 1, and Next is called only from the second pass on.
    for (int rec = 1; rec <= file.RecordCount(); ++rec) {
        if (rec > 1) file.Next();
        ResultRow r;
        const auto siteNo = number(file, kSite, rec);
        // A missing or zero site number keeps the last non-zero one, so the site carries forward.
        // Records before the first site number get a null site.
        if (siteNo && std::trunc(*siteNo) != 0) site = qlonglong(std::trunc(*siteNo));
        r.site = site;
        const auto code = number(file, kCode, rec);
        if (!code) throw Error(QStringLiteral("Файл результатів: запис %1 без коду речовини").arg(rec));
        const qlonglong c = qlonglong(std::trunc(*code));
        const auto found = byGdk.constFind(c);
        r.subst = found == byGdk.constEnd() ? c : found->first; // not a substance of the task: a summation group
        auto x = number(file, kX, rec);
        // When X or Y is empty, the alternate field is used instead. If both are empty, the
        // coordinate stays null and a kind-2 record cannot be matched to a point.
        if (!x) x = number(file, kAltX, rec);
        auto y = number(file, kY, rec);
        if (!y) y = number(file, kAltY, rec);
        r.x = value(x);
        r.y = value(y);
        const auto kind = number(file, kKind, rec);
        // Only kind-2 records with both coordinates are looked up, using the same hundredths
        // rounding as pointSites. A point whose SITE_ID is null leaves the carried-forward site in
        // place.
        if (kind && int(*kind) == 2 && x && y) {
            const auto it = pointSites.constFind({qint64(std::llround(*x * 100)), qint64(std::llround(*y * 100))});
            if (it != pointSites.constEnd() && !it->isNull()) r.site = *it;
        }
        const auto conc = number(file, kConc, rec);
        const auto gdk = number(file, kGdk, rec);
        r.mg = value(conc);
        r.gdk = value(gdk);
        const auto divisor = number(file, kDivisor, rec);
        // With a positive divisor, the concentration becomes conc × gdk / divisor; for example,
        // conc 0.4, gdk 0.5 and divisor 2 give 0.1. A missing or non-positive divisor, or a
        // missing conc or gdk, leaves conc as read.
        if (divisor && *divisor > 0 && conc && gdk) r.mg = *conc * *gdk / *divisor;
        r.dir = value(number(file, kDir, rec));
        r.ms = value(number(file, kSpeed, rec));
        for (int k = 0; k < 5; ++k) {
            r.sources[k] = integer(number(file, kSources[k], rec));
            r.contrib[k] = value(number(file, kSources[k] + 1, rec));
        }
        rows.push_back(std::move(r));
    }
    file.Close();

    db::Transaction& tra = calc.IBTransaction;
    try {
        tra.ensureActive();
        // Only now, with every record parsed, is the table cleared and refilled.
        db::Statement(tra, QStringLiteral("delete from RESULTS")).execute();
        db::Statement store(tra, QStringLiteral("execute procedure PROC_RES_BI(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const ResultRow& r : rows) {
            int p = 0;
            // Parameters 0-7 are the scalar fields, 8-12 the source numbers and 13-17 their
            // shares, which together fill the 18 placeholders.
            for (const QVariant& v : {r.site, r.subst, r.x, r.y, r.mg, r.gdk, r.dir, r.ms}) store.setParam(p++, v);
            for (const QVariant& v : r.sources) store.setParam(p++, v);
            for (const QVariant& v : r.contrib) store.setParam(p++, v);
            store.execute();
        }
        // commitRetaining keeps the transaction open for the caller's later statements.
        tra.commitRetaining();
    } catch (...) {
        // On any failure, the delete and the inserts are rolled back and a fresh transaction is
        // started so that calc stays usable. The exception is then rethrown unchanged.
        tra.rollback();
        tra.start();
        throw;
    }
    return int(rows.size());
}

QStringList PublishMaps(AppPaths& paths, reports::TDataModuleCalc& calc, int state)
{
    const QDir exchange(exchangeFolder(paths));
    const QDir out(QDir(paths.projectDir()).filePath(QStringLiteral("out")));
    QStringList published;
    const QHash<qlonglong, std::pair<qlonglong, QString>> substances = substancesByGdkPart(calc);
    QSet<qlonglong> groups;
    {
        db::Statement st(calc.IBTransaction, QStringLiteral("select GROUP_ID from GROUP_SUM"));
        st.open();
        while (st.fetch()) groups.insert(st.value(0).toLongLong());
    }
    // Each copy replaces any existing file of the same name. Only copies that succeed are
    // returned; a failed copy is skipped without an error.
    auto copyOut = [&](const QFileInfo& map, const QString& name) {
        QDir().mkpath(out.path());
        const QString target = out.filePath(name);
        QFile::remove(target);
        if (QFile::copy(map.filePath(), target)) published << name;
    };
    // Both letter cases are listed so that the filter matches on case-sensitive file systems. A
    // file Qt cannot load as an image is neither captioned nor copied.
    for (const QFileInfo& map : exchange.entryInfoList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files)) {
        QImage image(map.filePath());
        if (image.isNull()) continue;
        const QString stem = map.completeBaseName();
        // The code is everything after the first underscore of the base name, so "7_330" gives
        // "330". A stem without an underscore, or "7_330_a", yields text that does not parse, so
        // that map gets no caption.
        const QString code = stem.section(u'_', 1);
        QPainter painter(&image);
        // A 30-pixel white band is painted across the top before the caption goes in. The band is
        // painted even when no caption is found, and a second call paints over the earlier
        // caption.
        painter.fillRect(QRect(0, 0, image.width(), 30), Qt::white);
        painter.setPen(Qt::black);
        bool ok = false;
        const qlonglong c = code.toLongLong(&ok);
        QString caption;
        if (ok && substances.contains(c)) {
            const auto& [id, name] = substances.value(c);
            caption = QStringLiteral("Речовина ") + obj::FormatSubstCode(id, QStringLiteral(" / ")) + u' ' + name;
        } else if (ok && groups.contains(c)) {
            caption = QStringLiteral("Група сумації %1").arg(c);
        }
        painter.drawText(QRect(5, 5, image.width() - 10, 25), Qt::AlignLeft | Qt::AlignTop, caption);
        painter.end();
        // The captioned image overwrites the original in the exchange folder.
        image.save(map.filePath(), "BMP");
        // With a positive state, "7_330.bmp" is copied as "7_330(2).bmp" for state 2, matching
        // mapFileName. The extension becomes lower case even when the source ends in ".BMP".
        const QString name = state > 0 ? stem + QStringLiteral("(%1).bmp").arg(state) : map.fileName();
        copyOut(map, name);
    }
    // Vector maps are copied under their own names, with no caption and no state suffix.
    for (const QFileInfo& drawing : exchange.entryInfoList({QStringLiteral("*.dxf"), QStringLiteral("*.DXF")}, QDir::Files))
        copyOut(drawing, drawing.fileName());
    return published;
}

} // namespace aeris::calc
