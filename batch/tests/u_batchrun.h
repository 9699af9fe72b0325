#pragma once
// A batch command run in the test's process, on a program folder of its own: the exit status,
// what it wrote to its output and to its error stream.

#include "u_batchcommands.h"
#include "u_paths.h"
#include "u_testdirs.h"

#include <QTextStream>

namespace aeris::test {

struct BatchRun {
    TempDir program;
    TempDir work;
    AppPaths paths{program.path()};
    QString out, err;
    int exec(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        batch::Context ctx{paths, o, e};
        const int rc = batch::run(ctx, args);
        o.flush();
        e.flush();
        return rc;
    }
};

} // namespace aeris::test
