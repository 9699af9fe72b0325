/*
 * Maps the text of each row's key-field values to the rows holding it, in ascending order, so a
 * lookup costs one hash probe. The index starts stale, and the first findAll runs rebuild, which
 * reads the field list and indexes every row through setRow. After that, the dataset's signals
 * keep it current: changed and appended rows go through setRow. A reset, a removal or an insertion
 * before the end only marks it stale, and the next lookup rebuilds it.
 */
#include "u_keyindex.h"

#include "u_dataset.h"

#include <algorithm>

namespace aeris::db {

KeyIndex::KeyIndex(Dataset& ds, const QString& keyFields, QObject* parent)
    : QObject(parent), m_ds(ds), m_keyFields(keyFields)
{
    // Costly changes only set the flag, so a run of them leads to one rebuild at the next lookup.
    auto stale = [this] { m_stale = true; };
    connect(&ds, &Dataset::reset, this, stale);
    connect(&ds, &Dataset::rowRemoved, this, stale);
    connect(&ds, &Dataset::rowInserted, this, [this](int row) {
        // An appended row joins the index; one put between others moves every row below it.
        if (m_stale) return;
        if (row != int(m_keyOfRow.size())) {
            m_stale = true;
            return;
        }
        m_keyOfRow.emplace_back();
        setRow(row);
    });
    connect(&ds, &Dataset::rowChanged, this, [this](int row) {
        // While stale, changes are skipped, since the rebuild reads every row anyway.
        if (!m_stale && row >= 0 && row < int(m_keyOfRow.size())) setRow(row);
    });
}

QString KeyIndex::keyText(const QVariantList& values) const
{
    // Values are joined by a separator character, and a null or invalid value writes a marker
    // character instead of text. Integer fields go through toLongLong, so qlonglong(1) and int 1
    // both give "1". Float fields use 17 significant digits.
    QString key;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const QVariant& v = values[k];
        if (k) key += QChar(0x1f);
        if (!v.isValid() || v.isNull()) {
            key += QChar(0x1);
            continue;
        }
        const int kind = k < qsizetype(m_fieldKinds.size()) ? m_fieldKinds[size_t(k)] : 0;
        if (kind == 1) key += QString::number(v.toLongLong());
        else if (kind == 2) key += QString::number(v.toDouble(), 'g', 17);
        else key += v.toString();
    }
    return key;
}

QString KeyIndex::rowKey(int row) const
{
    QVariantList values;
    for (int f : m_fieldIndexes) values << m_ds.valueAt(row, f);
    return keyText(values);
}

void KeyIndex::setRow(int row)
{
    const QString now = rowKey(row);
    QString& was = m_keyOfRow[size_t(row)];
    // A fresh slot holds a null string, so a row not yet indexed is still added even when its key
    // text is the same.
    if (now == was && !was.isNull()) return;
    if (!was.isNull()) {
        auto it = m_rows.find(was);
        if (it != m_rows.end()) {
            std::erase(*it, row);
            if (it->empty()) m_rows.erase(it);
        }
    }
    std::vector<int>& list = m_rows[now];
    // Inserting at the lower bound keeps each list ascending, so find returns the first row in
    // dataset order.
    list.insert(std::lower_bound(list.begin(), list.end(), row), row);
    was = now;
}

void KeyIndex::rebuild()
{
    m_fieldIndexes.clear();
    m_fieldKinds.clear();
    for (const QString& name : m_keyFields.split(u';', Qt::SkipEmptyParts)) {
        const Field& f = m_ds.field(name.trimmed());
        m_fieldIndexes.push_back(f.index());
        const FieldType t = f.type();
        m_fieldKinds.push_back(t == FieldType::Integer || t == FieldType::BigInt ? 1 : t == FieldType::Double ? 2 : 0);
    }
    m_rows.clear();
    m_keyOfRow.assign(size_t(m_ds.active() ? m_ds.recordCount() : 0), QString());
    for (int r = 0; r < int(m_keyOfRow.size()); ++r) setRow(r);
    m_stale = false;
}

std::vector<int> KeyIndex::findAll(const QVariantList& values)
{
    if (!m_ds.active()) return {};
    if (m_stale) rebuild();
    const auto it = m_rows.constFind(keyText(values));
    return it == m_rows.constEnd() ? std::vector<int>() : *it;
}

int KeyIndex::find(const QVariantList& values)
{
    const std::vector<int> rows = findAll(values);
    return rows.empty() ? -1 : rows.front();
}

bool KeyIndex::locate(const QVariantList& values)
{
    const int row = find(values);
    if (row < 0) return false;
    // Rows here are 0-based and record numbers 1-based, so row 2 becomes recNo 3.
    m_ds.setRecNo(row + 1);
    return true;
}

} // namespace aeris::db
