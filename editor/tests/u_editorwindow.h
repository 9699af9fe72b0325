/*
 * Members are built in the order they are declared, and that order carries the setup: `paths`
 * needs `program`, `project` needs `paths`, and `dm` needs `paths` and both reference objects. The
 * constructor then places the templates, creates and opens a project, and builds the form on that
 * shared state. `exec` writes straight through the data module's transaction, and `key` delivers a
 * key press to a widget.
 */
#pragma once
// The emission editor as the window tests open it: a program folder with the built templates,
// a new project, its object data and the editor window shown on its existing state.

#include "d_obj.h"
#include "f_emisstab.h"
#include "f_sel_others.h"
#include "f_sel_subst.h"
#include "u_fbclient.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_testdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <memory>

namespace aeris::test {

struct Window {
    test::TempDir program;
    test::TempDir work;
    // Initialised from `program`, which is declared above it; moving this line above `program`
    // would read a member that does not exist yet.
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    ProjectSession project{paths};
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    obj::TDataModuleObj dm{paths, substRef, prodRef};
    TFormSelSubst selSubst;
    TFormSelPro selPro;
    // Declared last, so it is destroyed first, while the project and data module it refers to
    // still exist.
    std::unique_ptr<TFormEmissTab> form;

    Window()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        program.copyTemplate(QStringLiteral("OBJ.FDB"), QStringLiteral("Data/OBJ.FDB"));
        program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
        const QString folder = work.file(QStringLiteral("p"));
        project.createProject(folder, QStringLiteral("P"));
        project.openProject(folder);
        // The lambda holds `this`, so a Window must stay where it was built; a copy or move would
        // leave `dm` reading a different object's project.
        dm.selectedState = [this] { return project.selectedState(); };
        form = std::make_unique<TFormEmissTab>(project, dm, selSubst, selPro);
        form->resize(1100, 700);
        form->show();
        // Loads the data after the form is shown, so the form opens on the existing state's data.
        form->logic().ReopenObjectData();
    }
    void exec(const QString& sql)
    {
        // commitRetaining keeps the transaction open for the module's datasets and for the next
        // `exec`.
        db::Statement(dm.IBTransaction, sql).execute();
        dm.IBTransaction.commitRetaining();
    }
    void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QCoreApplication::sendEvent(w, &e);
    }
};

} // namespace aeris::test
