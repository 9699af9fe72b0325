/*
 * Builds a floating tool window with three tabs. Each tab holds a row of buttons and a DataGrid
 * over one of the data module's datasets: sites, productions or substances. A single click on a
 * production or substance row moves the dependent datasets to the same key. A double click opens
 * the shared production or substance picker over the full reference and writes the picked code and
 * name into the current row. The constructor fills the grid members and then calls rebind(), which
 * attaches each grid to its dataset and limits the visible columns; shownChanged reports showing
 * and hiding.
 */
#include "f_tab.h"

#include "d_obj.h"
#include "f_sel_others.h"
#include "f_sel_subst.h"
#include "u_appexception.h"
#include "u_datagrid.h"
#include "u_rowbuttons.h"
#include "u_seams.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace aeris {
// The form keeps references to the data module and both pickers, so all three must outlive it.
// Tabs are added in the order sites, productions, substances, and showPage indexes follow that
// order.
TFormTab::TFormTab(obj::TDataModuleObj& dm, TFormSelSubst& selSubst, TFormSelPro& selPro, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_selSubst(selSubst), m_selPro(selPro)
{
    setObjectName(QStringLiteral("FormTab"));
    setWindowTitle(QStringLiteral("Переліки"));
    setWindowFlags(Qt::Tool);
    resize(330, 260);
    // Docked in the editor it floats over the grids: a frame and a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    // The #FormTab selector matches the object name set above, so the frame and background apply
    // to this widget only and not to its child widgets.
    setStyleSheet(QStringLiteral("#FormTab { background: palette(window); border: 1px solid #5f7f9f; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl);

    // Describes one tab: its caption, the member that receives the created grid, the dataset its
    // buttons act on, and the three object names handed to makeRowButtons.
    struct Page {
        const char* caption;
        DataGrid** grid;
        db::Dataset* ds;
        const char* names[3];
    };
    const Page pages[] = {
        {"Проммайданчики", &DBGridSites, &m_dm.IBQuerySites, {"SpeedButton22", "SpeedButton23", "SpeedButton24"}},
        {"Виробництва", &DBGridPro, &m_dm.IBQueryPro, {"SpeedButton19", "SpeedButton20", "SpeedButton21"}},
        {"Речовини", &DBGridSubst, &m_dm.IBQuerySubst, {"SpeedButton16", "SpeedButton17", "SpeedButton18"}},
    };
    for (const Page& p : pages) {
        auto* page = new QWidget(PageControl);
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* buttons = new QHBoxLayout;
        db::Dataset* ds = p.ds;
        auto* grid = new DataGrid(page);
        makeRowButtons(page, buttons, ds, grid, p.names);
        pl->addLayout(buttons);
        grid->setAppendOnDown(false);
        *p.grid = grid;
        // A stretch factor of 1 gives the grid all the height left below the button row.
        pl->addWidget(grid, 1);
        PageControl->addTab(page, QString::fromUtf8(p.caption));
    }
    // Only the production and substance grids get pick fields; the sites grid has no picker and no
    // click handlers.
    DBGridPro->setPickFields({QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME")});
    DBGridSubst->setPickFields({QStringLiteral("SUBST_ID"), QStringLiteral("SUBST_NAME")});
    connect(DBGridPro, &DataGrid::cellClicked, this, [this] { guarded([this] { productionClicked(); }); });
    connect(DBGridSubst, &DataGrid::cellClicked, this, [this] { guarded([this] { substanceClicked(); }); });
    connect(DBGridPro, &DataGrid::rowDoubleClicked, this, [this] { guarded([this] { productionDoubleClicked(); }); });
    connect(DBGridSubst, &DataGrid::rowDoubleClicked, this, [this] { guarded([this] { substanceDoubleClicked(); }); });
    // rebind() must run after the loop, because it dereferences the three grid members that the
    // loop has just assigned.
    rebind();
}

// Each grid gets its dataset before showOnly, which pairs field names with header captions by
// position; the method can be called again to reattach the same datasets.
void TFormTab::rebind()
{
    DBGridSites->setDataset(&m_dm.IBQuerySites);
    DBGridSites->showOnly({QStringLiteral("SITE_ID"), QStringLiteral("SITE_NAME")}, {QStringLiteral("№"), QStringLiteral("Назва")});
    DBGridPro->setDataset(&m_dm.IBQueryPro);
    DBGridPro->showOnly({QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME")}, {QStringLiteral("Код"), QStringLiteral("Назва")});
    DBGridSubst->setDataset(&m_dm.IBQuerySubst);
    DBGridSubst->showOnly({QStringLiteral("SUBST_ID"), QStringLiteral("SUBST_NAME")}, {QStringLiteral("Код"), QStringLiteral("Назва")});
}

void TFormTab::showPage(int index) { PageControl->setCurrentIndex(index); }

void TFormTab::productionClicked()
{
    // Does nothing when there is no production row or when the evolving-source dataset is not
    // open. Otherwise it asks that dataset to move to a row with the same PROD_ID.
    if (m_dm.IBQueryPro.isEmpty() || !m_dm.IBQueryEvolSrc.active()) return;
    m_dm.IBQueryEvolSrc.locate(QStringLiteral("PROD_ID"), m_dm.IBQueryPro[QStringLiteral("PROD_ID")].value());
}

void TFormTab::substanceClicked()
{
    if (m_dm.IBQuerySubst.isEmpty()) return;
    const QVariant id = m_dm.IBQuerySubst[QStringLiteral("SUBST_ID")].value();
    // The same SUBST_ID is looked up in each of the three data lists that is open; closed lists
    // are skipped, so locate is never called on them.
    for (db::Dataset* ds : {&m_dm.IBQueryEmisData, &m_dm.IBQueryEvolData, &m_dm.IBQueryGouData})
        if (ds->active()) ds->locate(QStringLiteral("SUBST_ID"), id);
}

void TFormTab::substanceDoubleClicked()
{
    db::Dataset& subst = m_dm.IBQuerySubst;
    db::Dataset& all = m_dm.substanceReference();
    // Forces the picker onto the full reference and hides the toggle, so the user cannot switch
    // lists. CheckBox2TP is shown because its state chooses the name written below.
    m_selSubst.CheckBoxAll->setChecked(true);
    m_selSubst.CheckBoxAll->hide();
    m_selSubst.CheckBox2TP->show();
    m_selSubst.NavDelete->hide();
    // Preselects a reference row by SUBST_GDK_ID, taken as SUBST_ID modulo 100000; for example,
    // 400100301 % 100000 = 301.
    if (!subst.isEmpty()) all.locate(QStringLiteral("SUBST_GDK_ID"), subst[QStringLiteral("SUBST_ID")].asLargeInt() % 100000);
    m_selSubst.SetListSource(&all);
    const int result = m_selSubst.pick();
    // CheckBoxAll is shown again as soon as pick returns, whatever the result.
    m_selSubst.CheckBoxAll->show();
    // Only a Picked result with a current reference row changes the substance row; any other
    // result leaves it untouched.
    if (result != PickerForm::Picked || all.isEmpty()) return;
    // edit() is called only when the dataset is not yet editing.
    if (!subst.editing()) subst.edit();
    subst[QStringLiteral("SUBST_ID")].setValue(all[QStringLiteral("SUBST_ID")].value());
    const QString name2tp = all[QStringLiteral("SUBST_2TP_NAME")].asString();
    // The 2TP name is used only when CheckBox2TP is ticked and the reference row has a non-empty
    // 2TP name; otherwise the GDK name is written.
    subst[QStringLiteral("SUBST_NAME")].setValue(m_selSubst.CheckBox2TP->isChecked() && !name2tp.isEmpty()
                                                     ? name2tp
                                                     : all[QStringLiteral("SUBST_GDK_NAME")].asString());
}

void TFormTab::productionDoubleClicked()
{
    db::Dataset& pro = m_dm.IBQueryPro;
    db::Dataset& all = m_dm.productionReference();
    m_selPro.CheckBoxAll->setChecked(true);
    m_selPro.CheckBoxAll->hide();
    m_selPro.NavDelete->hide();
    // The preselection passes PROD_ID as text, while the write-back below stores it as an int.
    if (!pro.isEmpty()) all.locate(QStringLiteral("PROD_ID"), pro[QStringLiteral("PROD_ID")].asString());
    m_selPro.SetListSource(&all);
    const int result = m_selPro.pick();
    m_selPro.CheckBoxAll->show();
    if (result != PickerForm::Picked || all.isEmpty()) return;
    bool ok = false;
    // Reference codes are read as text and accepted only if they parse as an integer. For example,
    // "510" becomes 510, while a code that does not parse shows the warning and leaves the row as
    // it was.
    const int code = all[QStringLiteral("PROD_ID")].asString().toInt(&ok);
    if (!ok) {
        // An industry or a group of the classifier has no production number.
        showMessage(QStringLiteral("Оберіть виробництво з числовим кодом"), QStringLiteral("Увага"), MsgIcon::Warning);
        return;
    }
    if (!pro.editing()) pro.edit();
    pro[QStringLiteral("PROD_ID")].setValue(code);
    pro[QStringLiteral("PROD_NAME")].setValue(all[QStringLiteral("PROD_NAME")].value());
}

// Each show event emits shownChanged(true) and each hide event emits shownChanged(false), after
// QWidget's own handling.
void TFormTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    emit shownChanged(true);
}

void TFormTab::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    emit shownChanged(false);
}

} // namespace aeris
