#pragma once
// A report database of a project: the file <project>/aer.dat/<name>, made from the program's
// template Data/<name> when it is missing (never over an existing file), attached with the
// standard parameters and a transaction started. Every report module opens its database so.

#include <QString>

namespace aeris {
class AppPaths;
namespace db {
class Connection;
class Transaction;
} // namespace db
} // namespace aeris

namespace aeris::reports {

QString reportDatabaseFile(const QString& projectFolder, const QString& name);
// Attaches `conn` to the project's file and starts `tra`; false with the reason in `error`
// (the caller closes what was opened). A missing file is copied from Data/<templ> (by default
// the file's own name).
bool attachReportDatabase(AppPaths& paths, db::Connection& conn, db::Transaction& tra, const QString& projectFolder,
                          const QString& name, QString& error, const QString& templ = QString());

} // namespace aeris::reports
