#pragma once
// The commands of the batch tool. Each takes its arguments and returns the exit status
// (0 only on success); messages the program would show in a box go to standard error as
// "caption: text", questions are answered Yes. New commands are one row of the table.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace aeris {
class AppPaths;
namespace obj {
class TDataModuleObj;
}
} // namespace aeris

namespace aeris::batch {

struct Context {
    AppPaths& paths;
    QTextStream& out;
    QTextStream& err;
};

struct Command {
    QString name;
    QString arguments;   // as shown in the usage text
    QString description; // Ukrainian
    int minArgs;
    std::function<int(Context&, const QStringList&)> run;
};

const std::vector<Command>& commands();
// The commands of the report databases, each group in a unit of its own.
std::vector<Command> transferCommands(); // u_batch_transfer.cpp
std::vector<Command> tableCommands();    // u_batch_tables.cpp
std::vector<Command> calcCommands();     // u_batch_calc.cpp
std::vector<Command> exchangeCommands();   // u_batch_exchange.cpp
// The state the arguments from `first` on name with "--state n" (0 without it), or -1 after
// telling that they name none (the exit status is then 2).
int stateOption(Context& ctx, const QStringList& args, int first);
// The row counts of the object's nine tables in the open state, one "TABLE<tab>n" line each.
void printObjectCounts(Context& ctx, obj::TDataModuleObj& dm);
QString usage();
// Runs "<command> <args...>"; prints the usage for an unknown command or wrong arguments.
int run(Context& ctx, const QStringList& args);

} // namespace aeris::batch
