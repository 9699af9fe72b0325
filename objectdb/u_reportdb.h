#pragma once
// A report database as the transfer writes it. The report modules own their databases (the
// file, its template, the connection); the object side's transfer only asks one to open for the
// project, writes through its transaction, and closes it again.

#include <QString>

namespace aeris::db {
class Transaction;
}

namespace aeris::obj {

class ReportDatabase {
public:
    virtual ~ReportDatabase() = default;
    // Opens the database of the project and state (made from its template when missing);
    // false when it cannot be opened.
    virtual bool openReportDatabase(const QString& projectFolder, int state) = 0;
    // Why the last opening failed (the server's or the file system's words).
    virtual QString openError() const { return {}; }
    virtual db::Transaction& reportTransaction() = 0;
    virtual void closeReportDatabase() = 0;
};

} // namespace aeris::obj
