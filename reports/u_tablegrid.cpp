/*
 * Holds the cell texts of a report table, fills them from a dataset and saves them back to it.
 * FillGrid reads each record's display texts into the rows below the fixed header rows. It
 * remembers which record each row came from (its origin) and the texts as read, then blanks
 * repeated key values so each group shows its value once. The editing methods change cells and
 * origins together and queue the rows whose height must be measured again, which
 * takeRowsToRemeasure hands out. SaveTable restores the blanked group values row by row through
 * completedRow, has the module locate or append each row's record, writes only the cells that
 * changed, removes the records no row posted, then applies the updates, commits the module's
 * transaction and fills the grid again.
 */
#include "u_tablegrid.h"

#include "u_rtftable.h"

#include "genrtf.h"
#include "u_codepage.h"
#include "u_dataset.h"
#include "u_error.h"
#include "u_seams.h"

#include <QLocale>
#include <algorithm>

namespace aeris::reports {
namespace {

// The caption of every message SaveTable shows.
const QString kSaveCaption = QStringLiteral("Помилка при збереженні");

// Drops leading and trailing characters up to code 0x20 (spaces and control characters), e.g.
// "\tA1 \r\n" gives "A1"; both the fill and the save's comparison use it, so their texts match.
QString trimControls(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 0x20) ++a;
    while (b > a && s[b - 1].unicode() <= 0x20) --b;
    return s.mid(a, b - a);
}

bool isBreakChar(QChar c)
{
    // wrap may cut a line right after any of these characters.
    static const QString breaks = QStringLiteral(" -ієїаеиоуюя");
    return breaks.contains(c);
}

} // namespace

TableGrid::TableGrid() { reset(); }

void TableGrid::reset()
{
    m_cells.clear();
    m_origin.clear();
    m_recordTexts.clear();
    m_cols = 0;
    m_fixed = 0;
    fieldNames.fill(QString());
    headerMask.fill(0);
    groupColumn.fill(0);
    columnWidths.clear();
    headerHeights.clear();
    labelHead.clear();
    labelTitle.clear();
    labelRight.clear();
    errorRow = -1;
    errorCol = 0;
    modified = false;
    editedRow = 0;
    optionsVisible = false;
    optionItems.clear();
    hiddenGroupField.clear();
}

// Columns are clamped to 0…kMaxColumns, and one data row below the fixed rows is always kept:
// setShape(0, 2, 5) gives 3 rows of 5 empty cells. Every origin is −1 (no record); only new
// entries of widths and heights get the defaults 64 and 20.
void TableGrid::setShape(int rowCount, int fixedRows, int colCount)
{
    m_cols = std::clamp(colCount, 0, kMaxColumns);
    m_fixed = std::max(0, fixedRows);
    m_cells.assign(size_t(std::max(rowCount, m_fixed + 1)), std::vector<QString>(size_t(m_cols)));
    m_origin.assign(m_cells.size(), -1);
    columnWidths.resize(size_t(m_cols), 64);
    headerHeights.resize(size_t(m_fixed), 20);
}

// The row is queued for measuring but the grid is not marked modified.
void TableGrid::clearRow(int row)
{
    std::fill(m_cells[size_t(row)].begin(), m_cells[size_t(row)].end(), QString());
    m_remeasure.push_back(row);
}

// Marks the grid modified and this row as the one last edited.
void TableGrid::setCell(int col, int row, const QString& text)
{
    m_cells[size_t(row)][size_t(col)] = text;
    editedRow = row;
    modified = true;
}

// Hands out the queued rows and leaves the queue empty; a row may be listed more than once.
std::vector<int> TableGrid::takeRowsToRemeasure()
{
    std::vector<int> out;
    out.swap(m_remeasure);
    return out;
}

// Drops every data row and keeps one blank row with no origin; without a dataset the grid stays
// that way.
void TableGrid::FillGrid()
{
    m_cells.resize(size_t(m_fixed + 1));
    m_origin.assign(m_cells.size(), -1);
    m_recordTexts.clear();
    clearRow(m_fixed);
    errorRow = -1;
    errorCol = 0;
    modified = false;
    if (!dataset) return;
    if (!dataset->active()) dataset->open();
    // Fields are looked up once, not per record.
    std::vector<int> fields(size_t(m_cols), -1);
    // A column without a field name, or with one the dataset lacks, keeps −1 and shows empty
    // cells.
    for (int c = 0; c < m_cols; ++c)
        if (const db::Field* f = fieldNames[size_t(c)].isEmpty() ? nullptr : dataset->findField(fieldNames[size_t(c)])) fields[size_t(c)] = f->index();
    const int count = dataset->recordCount();
    if (count > 0) dataset->first();
    // With no records one blank data row remains.
    m_cells.resize(size_t(m_fixed + std::max(1, count)), std::vector<QString>(size_t(m_cols)));
    m_origin.resize(m_cells.size(), -1);
    for (int r = 0; r < count; ++r) {
        // The origin is the record's 0-based position in the dataset.
        m_origin[size_t(m_fixed + r)] = r;
        auto& row = m_cells[size_t(m_fixed + r)];
        for (int c = 0; c < m_cols; ++c)
            row[size_t(c)] = fields[size_t(c)] >= 0 ? trimControls(dataset->displayTextAt(r, fields[size_t(c)])) : QString();
    }
    // The texts as read, before any blanking, indexed by record; groupBlanked and SaveTable
    // compare against them.
    m_recordTexts.assign(m_cells.begin() + m_fixed, m_cells.begin() + m_fixed + count);
    // A key column repeats its value only where a key column to its left (or the hidden group
    // field) changed.
    const int first = m_fixed, last = rowCount() - 1;
    // Indexed by grid row; the first data row, and every row when there is no hidden group field,
    // count as the same.
    std::vector<bool> sameHidden(size_t(last + 1), true);
    if (const db::Field* h = hiddenGroupField.isEmpty() ? nullptr : dataset->findField(hiddenGroupField))
        for (int r = 1; r < count; ++r) sameHidden[size_t(first + r)] = dataset->valueAt(r, h->index()) == dataset->valueAt(r - 1, h->index());
    // A cell is blanked when it equals the run's value, the hidden group is the same and the
    // previous key column is blanked there. With key columns 0 and 1 and rows
    // (A,x),(A,x),(A,y),(B,y), row 2 becomes (blank, blank) and row 4 keeps its y because its A
    // changed to B.
    int prevKey = 0;
    for (int c = 0; c < m_cols; ++c) {
        if (groupColumn[size_t(c)] != c) continue;
        QString current = cell(c, first);
        for (int r = first + 1; r <= last; ++r) {
            if (cell(c, r) == current) {
                if (sameHidden[size_t(r)] && (c == 0 || groupBlanked(prevKey, r))) putCell(c, r, QString());
            } else {
                current = cell(c, r);
            }
        }
        prevKey = c;
    }
    // A column grouped by another shows blank wherever its group column was blanked; a group
    // column out of range is skipped.
    for (int c = 0; c < m_cols; ++c) {
        const int g = groupColumn[size_t(c)];
        if (g == c || g < 0 || g >= m_cols) continue;
        for (int r = first + 1; r <= last; ++r)
            if (groupBlanked(g, r)) putCell(c, r, QString());
    }
}

// True when the cell is empty although its record's own text there was not, or when the row has no
// record at all (a row the user added).
bool TableGrid::groupBlanked(int col, int row) const
{
    if (!cell(col, row).isEmpty()) return false;
    // A record whose own text is blank there (a unit missing on one side, shown as a blank) has
    // its own group, not the one of the row above.
    const int origin = rowOrigin(row);
    return !(origin >= 0 && origin < int(m_recordTexts.size()) && m_recordTexts[size_t(origin)][size_t(col)].isEmpty());
}

// The n empty rows go in at the selection's top but never above the fixed rows; every row from
// there down moves and is measured again.
void TableGrid::InsertRowsBefore(const Selection& s)
{
    const int n = s.bottom - s.top + 1;
    const int top = std::max(s.top, m_fixed);
    m_cells.insert(m_cells.begin() + top, size_t(n), std::vector<QString>(size_t(m_cols)));
    m_origin.insert(m_origin.begin() + top, size_t(n), -1);
    for (int r = top; r < rowCount(); ++r) m_remeasure.push_back(r);
    modified = true;
}

// The rows go in below the selection, at the end at most.
void TableGrid::InsertRowsAfter(const Selection& s)
{
    const int n = s.bottom - s.top + 1;
    const int at = std::min(s.bottom + 1, rowCount());
    m_cells.insert(m_cells.begin() + at, size_t(n), std::vector<QString>(size_t(m_cols)));
    m_origin.insert(m_origin.begin() + at, size_t(n), -1);
    for (int r = at; r < rowCount(); ++r) m_remeasure.push_back(r);
    modified = true;
}

void TableGrid::DeleteRows(const Selection& s)
{
    // The selection is clamped to the data rows.
    const int top = std::max(s.top, m_fixed);
    const int bottom = std::min(s.bottom, rowCount() - 1);
    if (top > bottom) return;
    if (top == m_fixed && bottom == rowCount() - 1) {
        m_cells.resize(size_t(m_fixed + 1));
        m_origin.assign(m_cells.size(), -1);
        clearRow(m_fixed);
        return; // Modified stays as it was
    }
    m_cells.erase(m_cells.begin() + top, m_cells.begin() + bottom + 1);
    m_origin.erase(m_origin.begin() + top, m_origin.begin() + bottom + 1);
    for (int r = top; r < rowCount(); ++r) m_remeasure.push_back(r);
    modified = true;
}

// Blanks the cells in the clamped selection but keeps the rows and their origins.
void TableGrid::ClearCells(const Selection& s)
{
    for (int r = std::max(s.top, m_fixed); r <= s.bottom && r < rowCount(); ++r) {
        for (int c = s.left; c <= s.right && c < m_cols; ++c) putCell(c, r, QString());
        m_remeasure.push_back(r);
    }
    modified = true;
}

TableGrid::Clip TableGrid::CopySelection(const Selection& s) const
{
    Clip clip;
    // A single cell is copied as plain text only.
    if (s.left == s.right && s.top == s.bottom) {
        clip.text = cell(s.left, s.top);
        return clip;
    }
    // A minimal RTF table, the form readRtfTable reads back when pasting.
    QByteArray rtf = "{\\rtf ";
    for (int r = s.top; r <= s.bottom; ++r) {
        rtf += "\\trowd ";
        for (int c = s.left; c <= s.right; ++c) {
            rtf += rtf::rtfEscape(cell(c, r));
            rtf += "\\cell ";
        }
        rtf += "\\row ";
    }
    rtf += "}";
    clip.rtf = rtf;
    // Word processors make a table of rows only with cell boundaries and "in table" paragraphs,
    // and read the letters in the document's code page.
    QByteArray desk = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\f0\\fs20 ";
    QByteArray bounds = "\\trowd";
    int right = 0;
    for (int c = s.left; c <= s.right; ++c) {
        // Right cell edges in twips, 15 per pixel, each width at least 20: widths 64 and 100 give
        // \cellx960 and \cellx2460; a column without a width counts as 64.
        right += 15 * (c < int(columnWidths.size()) ? std::max(20, columnWidths[size_t(c)]) : 64);
        bounds += "\\cellx" + QByteArray::number(right);
    }
    for (int r = s.top; r <= s.bottom; ++r) {
        desk += bounds + " \\pard\\intbl ";
        for (int c = s.left; c <= s.right; ++c) desk += rtf::rtfEscape(cell(c, r)) + "\\cell ";
        desk += "\\row ";
    }
    desk += "\\pard\\par}";
    clip.desktopRtf = desk;
    return clip;
}

TableGrid::Clip TableGrid::Cut(const Selection& s)
{
    Clip clip = CopySelection(s);
    // A selection across every column removes its rows; a narrower one only blanks its cells.
    if (s.left == 0 && s.right == m_cols - 1) DeleteRows(s);
    else ClearCells(s);
    return clip;
}

std::vector<QStringList> TableGrid::decodeRtfTable(const QByteArray& rtf) { return rtf::readRtfTable(rtf); }

void TableGrid::PasteClipboard(const QString& plain, const QByteArray& rtf, const Selection& s)
{
    const std::vector<QStringList> rows = rtf.isEmpty() ? std::vector<QStringList>() : decodeRtfTable(rtf);
    // Clipboard content without a readable RTF table goes as one text into the top-left cell of
    // the selection.
    if (rows.empty()) {
        if (!plain.isEmpty() && s.top < rowCount() && s.left < m_cols) putCell(s.left, s.top, plain);
        m_remeasure.push_back(s.top);
        return;
    }
    // A selection wider than one column bounds the paste; a single column lets it run to the last
    // column, and a single row lets it run down without limit.
    const int lastCol = s.right > s.left ? std::min(s.right, m_cols - 1) : m_cols - 1;
    const int lastRowAllowed = s.bottom > s.top ? s.bottom : INT_MAX;
    int row = s.top;
    for (const QStringList& cells : rows) {
        if (row > lastRowAllowed) break;
        if (row >= rowCount()) { // the block grows the grid downwards
            // A row added this way has no record.
            m_cells.emplace_back(size_t(m_cols));
            m_origin.push_back(-1);
        }
        int col = s.left;
        for (const QString& text : cells) {
            if (col > lastCol) break;
            putCell(col, row, text.trimmed());
            ++col;
        }
        m_remeasure.push_back(row);
        ++row;
    }
}

// Case-insensitive substring search: first the cells right of (col,row), then the following rows,
// then from the first data row round to the current row. An empty search text finds nothing; col
// and row change only on a match.
bool TableGrid::Find(const QString& raw, int& col, int& row) const
{
    const QString text = raw.toLower();
    if (text.isEmpty()) return false;
    auto matches = [&](int c, int r) { return cell(c, r).toLower().contains(text); };
    for (int c = col + 1; c < m_cols; ++c)
        if (matches(c, row)) { col = c; return true; }
    for (int r = row + 1; r < rowCount(); ++r)
        for (int c = 0; c < m_cols; ++c)
            if (matches(c, r)) { col = c; row = r; return true; }
    for (int r = m_fixed; r <= row && r < rowCount(); ++r)
        for (int c = 0; c < m_cols; ++c)
            if (matches(c, r)) { col = c; row = r; return true; }
    return false;
}

QStringList TableGrid::completedRow(int row, const QStringList& previous) const
{
    // Starts from the row above, padded to kMaxColumns, so a cell not taken here keeps the value
    // of the row above.
    QStringList texts = previous;
    while (texts.size() < kMaxColumns) texts << QString();
    // Once a column of this row has its group value, the cells right of it are taken as they
    // stand; before that a blank group cell means "as in the row above", unless the row's record
    // is blank there itself. (Counting from −1: a value in column 0 counts too.)
    int lastKeyCol = -1;
    for (int c = 0; c < m_cols; ++c) {
        // An out-of-range group column is clamped into the grid.
        const int g = std::clamp(groupColumn[size_t(c)], 0, m_cols - 1);
        if (!cell(g, row).isEmpty()) {
            texts[c] = cell(c, row);
            lastKeyCol = c;
        } else if (lastKeyCol >= 0 || !groupBlanked(g, row)) {
            texts[c] = cell(c, row);
        }
    }
    return texts;
}

TableGrid::SaveResult TableGrid::SaveTable(ReportModule& module, int number, int* selectCol, int* selectRow)
{
    db::Dataset& ds = *dataset;
    // The dataset is reopened when it was closed.
    if (!ds.active()) {
        ds.open();
        m_recordTexts.clear(); // read anew: the texts of the fill may no longer be its records'
    }
    // A grid showing only one blank data row means the whole table is deleted.
    const bool emptyGrid = rowCount() == m_fixed + 1 &&
                           std::all_of(m_cells[size_t(m_fixed)].begin(), m_cells[size_t(m_fixed)].end(), [](const QString& t) { return t.isEmpty(); });
    auto stopAt = [&](int c, int r, const QString& message) {
        if (selectCol) *selectCol = c;
        if (selectRow) *selectRow = r;
        errorRow = r;
        errorCol = c;
        showMessage(message, kSaveCaption, MsgIcon::Error);
        return SaveResult::Stopped;
    };
    if (emptyGrid) {
        // RecNo counts from 1; removing from the last record keeps the earlier positions valid.
        for (int r = ds.recordCount(); r >= 1; --r) {
            ds.setRecNo(r);
            ds.remove();
        }
    } else {
        // Records the grid posts in this save; the others are deleted afterwards.
        std::vector<bool> posted(size_t(ds.recordCount()), false);
        // Fields are looked up once, not per row (a name the dataset lacks stays null and is
        // reported at its first cell).
        std::vector<db::Field*> fields(size_t(m_cols), nullptr);
        for (int c = 0; c < m_cols; ++c)
            if (!fieldNames[size_t(c)].isEmpty()) fields[size_t(c)] = ds.findField(fieldNames[size_t(c)]);
        // The locale's decimal separator, used for Double fields.
        const QChar sep = QLocale().decimalPoint().front();
        QStringList previous;
        int previousOrigin = -1;
        const db::Field* hidden = hiddenGroupField.isEmpty() ? nullptr : ds.findField(hiddenGroupField);
        for (int r = m_fixed; r < rowCount(); ++r) {
            int origin = rowOrigin(r);
            // A row without a record and with a blank first cell goes with the record of the row
            // above, so RowOrigin hands the module that record's site.
            if (origin < 0 && r > m_fixed && cell(0, r).isEmpty()) origin = previousOrigin;
            // A row of another hidden group takes nothing from the row above.
            if (hidden && origin >= 0 && previousOrigin >= 0 && origin < ds.recordCount() && previousOrigin < ds.recordCount() &&
                ds.valueAt(origin, hidden->index()) != ds.valueAt(previousOrigin, hidden->index()))
                previous.clear();
            previousOrigin = origin;
            const QStringList texts = completedRow(r, previous);
            previous = texts;
            int located = 0;
            const std::vector<QString>* known = nullptr;
            try {
                // RowOrigin must come before LocateRow so the key's site is taken from this row's
                // record. A negative result −(c+1) names an empty key column (−3 gives column 2);
                // 1 means the record was found and made current; anything else appends.
                module.RowOrigin(number, origin);
                located = module.LocateRow(number, texts);
                if (located < 0) return stopAt(-located - 1, r, QStringLiteral("Ключові поля не заповнено"));
                known = nullptr;
                if (located == 1) {
                    // recNo counts from 1; the index of the record read by the fill counts from 0.
                    const int rec = ds.recNo() - 1;
                    if (rec < int(posted.size())) posted[size_t(rec)] = true;
                    // The record as the fill read it, while nothing has changed it since.
                    if (rec < int(m_recordTexts.size()) && ds.updateStatusAt(rec) == db::UpdateStatus::Unchanged)
                        known = &m_recordTexts[size_t(rec)];
                    ds.edit();
                } else {
                    ds.append();
                }
                // Called for found and appended records alike, after edit or append.
                module.InitNewRow(number);
            } catch (const Error&) {
                ds.cancel();
                return stopAt(0, r, QStringLiteral("Поле заповнене некоректно"));
            }
            for (int c = 0; c < m_cols; ++c) {
                if (fieldNames[size_t(c)].isEmpty()) continue;
                try {
                    db::Field& f = fields[size_t(c)] ? *fields[size_t(c)] : ds.field(fieldNames[size_t(c)]);
                    // A cell that still shows what the field shows is not entered again: the
                    // stored value stays exactly as it was, and a table saved unchanged writes
                    // nothing.
                    if (texts[c] == (known ? (*known)[size_t(c)] : trimControls(f.displayText()))) continue;
                    QString text = texts[c];
                    // Both ',' and '.' become the locale's separator, so "12.5" is entered as
                    // "12,5" under a comma locale.
                    if (f.type() == db::FieldType::Double) text.replace(u',', sep).replace(u'.', sep);
                    f.setText(text);
                } catch (const Error&) {
                    ds.cancel();
                    return stopAt(c, r, QStringLiteral("Поле заповнене некоректно"));
                }
            }
            try {
                ds.post();
            } catch (const Error&) {
                // A failed post selects no cell.
                ds.cancel();
                showMessage(QStringLiteral("Помилка в ключових полях"), kSaveCaption, MsgIcon::Error);
                return SaveResult::Stopped;
            }
        }
        // From the end, so that the positions of the records still to visit stay as they were.
        for (int r = int(posted.size()); r >= 1; --r) {
            if (posted[size_t(r - 1)]) continue;
            // A record is removed only when no row posted it and it was unchanged before this
            // save; records added by this save lie past the old count.
            if (r > ds.recordCount() || ds.updateStatusAt(r - 1) != db::UpdateStatus::Unchanged) continue;
            ds.setRecNo(r);
            ds.remove();
        }
    }
    // Updates are applied first, then the module's transaction is committed, and only then is the
    // dataset's update cache cleared.
    if (ds.updatesPending()) {
        db::Transaction* tra = module.transaction();
        try {
            ds.applyUpdates(false);
            if (tra) tra->commit();
            ds.commitUpdates();
        } catch (const Error& e) {
            const QString m = e.message();
            // The message is chosen by what the error text contains. The grid is not filled again,
            // so the user's texts stay for correcting.
            showMessage(m.contains(QLatin1String("FOREIGN"))   ? QStringLiteral("Посилання на код елементу, якого не існує")
                        : m.contains(QLatin1String("PRIMARY")) ? QStringLiteral("Помилка у ключових полях")
                                                               : QStringLiteral("Збереження таблиці до БД не відбулося"),
                        kSaveCaption, MsgIcon::Error);
            module.Reload(number);
            return SaveResult::ApplyFailed;
        }
        // The grid is filled from the reloaded table, so its rows and origins follow the records
        // as they are stored.
        module.Reload(number);
        FillGrid();
    }
    // The error marks and the modified flag are cleared even when nothing was pending.
    errorRow = -1;
    errorCol = 0;
    modified = false;
    return SaveResult::Saved;
}

// Cuts each line after the last break character within maxCol: with maxCol 5, "ab cdefg" gives "ab
// " and "cdefg". A longer word breaks at its first break character, "abcdefgh-ij" with maxCol 3
// giving "abcdefgh-" and "ij". A line with no break character stays whole, and lines are joined
// with "\r\n".
QString TableGrid::wrap(const QString& text, int maxCol)
{
    if (maxCol <= 0) return text;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList out;
    for (QString line : t.split(u'\n')) {
        while (line.size() > maxCol) {
            int cut = -1;
            for (int i = maxCol - 1; i >= 0; --i)
                if (isBreakChar(line[i])) { cut = i; break; }
            if (cut < 0) {
                // A word longer than the column breaks at its first break character.
                for (int i = maxCol; i < line.size() - 1; ++i)
                    if (isBreakChar(line[i])) { cut = i; break; }
                if (cut < 0) break;
            }
            out << line.left(cut + 1);
            line = line.mid(cut + 1);
        }
        out << line;
    }
    return out.join(QLatin1String("\r\n"));
}

// Whether the cell draws a line under it. The last row always does, and so does a row whose next
// row has its own group value. Otherwise a key column at or right of col with a value in the next
// row means the group goes on there, so no line is drawn.
bool TableGrid::dataBottomLine(int col, int row) const
{
    if (row >= rowCount() - 1) return true;
    const int g = std::clamp(groupColumn[size_t(col)], 0, m_cols - 1);
    if (!cell(g, row + 1).isEmpty()) return true;
    for (int k = col; k < m_cols; ++k)
        if (groupColumn[size_t(k)] == k && !cell(k, row + 1).isEmpty()) return false;
    return true;
}

} // namespace aeris::reports
