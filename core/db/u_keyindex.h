#pragma once
// Rows of a dataset found by the values of a key list ("SITE_ID;EMISSRC_ID;SUBST_ID") through a
// hash: built once when first asked, kept current as rows are appended and as their values
// change, and built again only after the dataset reopened or a row was inserted or removed
// elsewhere than at its end. A save or a merge thus finds each row in constant time instead of
// searching the dataset per row.
//
// Values compare by the key field's type: integers as integers (an int and a 64-bit value of
// the same number match), floats as floats, texts exactly; null matches only null.

#include <QObject>
#include <QHash>
#include <QVariantList>
#include <vector>

namespace aeris::db {

class Dataset;

class KeyIndex : public QObject {
    Q_OBJECT
public:
    KeyIndex(Dataset& ds, const QString& keyFields, QObject* parent = nullptr);

    // The first row (0-based) with these key values, or -1.
    int find(const QVariantList& values);
    // Every row with these key values, in dataset order.
    std::vector<int> findAll(const QVariantList& values);
    // Positions the dataset on the first row with these values; false when there is none.
    bool locate(const QVariantList& values);
    const QString& keyFields() const { return m_keyFields; }

private:
    QString keyText(const QVariantList& values) const;
    QString rowKey(int row) const;
    void rebuild();
    void setRow(int row);

    Dataset& m_ds;
    QString m_keyFields;
    std::vector<int> m_fieldIndexes;
    std::vector<int> m_fieldKinds; // 0 text, 1 integer, 2 float
    QHash<QString, std::vector<int>> m_rows;
    std::vector<QString> m_keyOfRow;
    bool m_stale = true;
};

} // namespace aeris::db
