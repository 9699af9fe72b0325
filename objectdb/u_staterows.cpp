#include "u_staterows.h"

#include "u_error.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_objschema.h"

#include <QDir>
#include <QFileInfo>

namespace aeris::obj {

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = isNullValue(a), nb = isNullValue(b);
    return na || nb ? na == nb : a == b;
}

int RowSet::columnIndex(const QString& name) const { return int(columns.indexOf(name.toUpper())); }

RowSet readRows(db::Transaction& transaction, const QString& sql)
{
    RowSet set;
    db::Statement st(transaction, sql);
    for (const db::Column& c : st.columns()) set.columns << c.name.toUpper();
    st.open();
    while (st.fetch()) set.rows.push_back(st.row());
    st.closeCursor();
    return set;
}

struct StateFiles::Attached {
    db::Connection conn;
    db::Transaction tra{conn, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait | db::TxReadOnly};
    ~Attached()
    {
        try {
            if (tra.active()) tra.rollback();
            conn.disconnect();
        } catch (const Error&) {
            // Nothing was written through it: a connection that will not close ends with us.
        }
    }
};

StateFiles::StateFiles(const QString& projectFolder) : m_dataDir(files::resolve(projectFolder, kProjectDataDir)) {}

StateFiles::~StateFiles() = default;

QString StateFiles::file(int state) const { return files::findNoCase(m_dataDir, stateFileName(state)); }

bool StateFiles::exists(int state) const { return QFileInfo(file(state)).isFile(); }

int StateFiles::lastPerspective() const
{
    for (int n = kMaxPerspectives; n >= 1; --n)
        if (exists(n)) return n;
    return 0;
}

std::vector<int> StateFiles::existingStates() const
{
    std::vector<int> states;
    for (int n = 0; n <= kMaxPerspectives; ++n)
        if (exists(n)) states.push_back(n);
    return states;
}

db::Transaction& StateFiles::transaction(int state)
{
    auto& slot = m_attached[state];
    if (!slot) {
        const QString f = file(state);
        if (!QFileInfo(f).isFile()) throw IoError(QStringLiteral("файл %1 не знайдено").arg(QDir::toNativeSeparators(f)));
        auto a = std::make_unique<Attached>();
        a->conn.setDatabaseName(f);
        a->conn.setParams(db::standardConnectParams());
        a->conn.connect();
        a->tra.start();
        slot = std::move(a);
    }
    return slot->tra;
}

} // namespace aeris::obj
