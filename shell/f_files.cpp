/*
 * Builds the project page: a strip of clickable command labels, the open project's name and path,
 * the list of recent projects with each one's documentation dates and comment, and a fixed welcome
 * text. The commands work through the main form's ProjectSession and its ProjectHistory, and they
 * share the one TFormCreate dialog the main form provides for creating, opening and copying
 * projects. After each command that can change the project or the history, LoadHistory rebuilds
 * the list, selects the open project again and enables the main form's modules and the close and
 * copy commands only while a project is open. Failures to read or write the history arrive as
 * IoError and are shown as messages.
 */
#include "f_files.h"

#include "f_create.h"
#include "f_main.h"
#include "f_progress.h"
#include "u_error.h"
#include "u_seams.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace aeris {
namespace {

// The line breaks are part of the text; the widget that shows it does not wrap and centres each
// line.
const char* const kWelcome =
    "Ласкаво просимо до програми \n"
    "\"Аерист\"!\n"
    "Ви знаходитесь на сторінці \n"
    "управління проектами.\n"
    "Для того, щоб створити новий \n"
    "проект, натисніть \"Новий\". Щоб \n"
    "відкрити існуючий проект, натисніть \n"
    "\"Відкрити\". Щоб закрити проект, \n"
    "натисніть \"Закрити\".\n"
    "Ви можете повернутися до цієї \n"
    "сторінки за допомогою стрічки \n"
    "навігації: Аерист>Проекти";

// A two-column, read-only list with hidden headers, where a click selects one whole row.
QTableWidget* makeList(QWidget* parent, const QString& name)
{
    auto* t = new QTableWidget(0, 2, parent);
    t->setObjectName(name);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setShowGrid(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// A bold label; a size above zero also sets its point size.
QLabel* heading(const QString& text, QWidget* parent, int size = 0)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    if (size > 0) f.setPointSize(size);
    l->setFont(f);
    return l;
}

} // namespace

// A bold label one point larger than the default font on a clickable panel; its stylesheet colour
// shows the state: black normally, white under the pointer, grey-blue when disabled.
CommandLabel::CommandLabel(const QString& text, QWidget* parent) : QWidget(parent), m_label(new QLabel(text, this))
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 4, 8, 4);
    l->addWidget(m_label);
    QFont f = m_label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    m_label->setFont(f);
    m_label->setStyleSheet(QStringLiteral("color: black"));
    setCursor(Qt::PointingHandCursor);
}

void CommandLabel::setCommandEnabled(bool enabled)
{
    setEnabled(enabled);
    m_label->setStyleSheet(enabled ? QStringLiteral("color: black") : QStringLiteral("color: #7f8fa0"));
}

void CommandLabel::enterEvent(QEnterEvent*)
{
    // A disabled command keeps its grey colour under the pointer.
    if (isEnabled()) m_label->setStyleSheet(QStringLiteral("color: white"));
}

void CommandLabel::leaveEvent(QEvent*)
{
    if (isEnabled()) m_label->setStyleSheet(QStringLiteral("color: black"));
}

void CommandLabel::mouseReleaseEvent(QMouseEvent*)
{
    // Only an enabled command emits clicked, and only on release of the mouse button.
    if (isEnabled()) emit clicked();
}

TFormFiles::TFormFiles(TMainForm& main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("FormFiles"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Every dialog on this page is shown through runDialog, which by default runs it modally and
    // reports whether it was accepted; being a member, it can be replaced.
    runDialog = [](TFormCreate& dlg) { return dlg.exec() == QDialog::Accepted; };

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading(QStringLiteral("Проекти"), this, 16), 0, 0, 1, 3);

    // The command column on a coloured strip, where the hover colour shows.
    auto* commands = new QWidget(this);
    commands->setAutoFillBackground(true);
    QPalette steel = commands->palette();
    steel.setColor(QPalette::Window, QColor(0x8f, 0xaf, 0xcf));
    commands->setPalette(steel);
    auto* cl = new QVBoxLayout(commands);
    LabelNew = new CommandLabel(QStringLiteral("Новий"), commands);
    LabelOpen = new CommandLabel(QStringLiteral("Відкрити"), commands);
    LabelClose = new CommandLabel(QStringLiteral("Закрити"), commands);
    LabelSaveCopy = new CommandLabel(QStringLiteral("Зберегти копію"), commands);
    LabelClearHistory = new CommandLabel(QStringLiteral("Очистити історію"), commands);
    LabelExit = new CommandLabel(QStringLiteral("Вийти з програми"), commands);
    for (CommandLabel* c : {LabelNew, LabelOpen, LabelClose, LabelSaveCopy, LabelClearHistory, LabelExit}) cl->addWidget(c);
    cl->addStretch(1);
    connect(LabelNew, &CommandLabel::clicked, this, &TFormFiles::newProject);
    connect(LabelOpen, &CommandLabel::clicked, this, &TFormFiles::openProject);
    connect(LabelClose, &CommandLabel::clicked, this, &TFormFiles::closeProject);
    connect(LabelSaveCopy, &CommandLabel::clicked, this, &TFormFiles::saveCopy);
    connect(LabelClearHistory, &CommandLabel::clicked, this, &TFormFiles::clearHistory);
    connect(LabelExit, &CommandLabel::clicked, this, &TFormFiles::exitProgram);
    // The command strip takes rows 1 to 4 of column 0; the page heading above it spans all three
    // columns.
    grid->addWidget(commands, 1, 0, 4, 1);

    auto* middle = new QVBoxLayout;
    middle->addWidget(heading(QStringLiteral("Активний проект"), this));
    EditObjName = new QLineEdit(this);
    EditObjName->setObjectName(QStringLiteral("EditObjName"));
    EditObjName->setReadOnly(true);
    middle->addWidget(EditObjName);
    middle->addWidget(new QLabel(QStringLiteral("Шлях до бази даних"), this));
    EditObjPath = new QLineEdit(this);
    EditObjPath->setObjectName(QStringLiteral("EditObjPath"));
    EditObjPath->setReadOnly(true);
    middle->addWidget(EditObjPath);
    middle->addWidget(heading(QStringLiteral("Останні робочі проекти"), this));
    ListViewHistory = makeList(this, QStringLiteral("ListViewHistory"));
    // One line per project, each column as wide as its longest text (fitHistoryColumns).
    ListViewHistory->setWordWrap(false);
    ListViewHistory->horizontalHeader()->setStretchLastSection(false);
    // The filter refits the columns when the list is resized and handles its Delete key.
    ListViewHistory->installEventFilter(this);
    middle->addWidget(ListViewHistory, 1);
    grid->addLayout(middle, 1, 1, 3, 1);
    connect(ListViewHistory, &QTableWidget::itemSelectionChanged, this, &TFormFiles::selectionChanged);
    connect(ListViewHistory, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { historyDoubleClicked(row); });

    auto* right = new QVBoxLayout;
    right->addWidget(heading(QStringLiteral("Склад документації:"), this));
    ListViewDetail = makeList(this, QStringLiteral("ListViewDetail"));
    ListViewDetail->setMaximumHeight(100);
    right->addWidget(ListViewDetail);
    right->addWidget(heading(QStringLiteral("Коментар:"), this));
    MemoComment = new QPlainTextEdit(this);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    MemoComment->setMaximumHeight(80);
    // The filter turns Enter in this box into storing the comment.
    MemoComment->installEventFilter(this);
    right->addWidget(MemoComment);
    auto* welcome = new QPlainTextEdit(QString::fromUtf8(kWelcome), this);
    welcome->setObjectName(QStringLiteral("MemoWelcome"));
    welcome->setReadOnly(true);
    welcome->setFrameShape(QFrame::NoFrame);
    welcome->setLineWrapMode(QPlainTextEdit::NoWrap);
    QTextOption centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::NoWrap);
    welcome->document()->setDefaultTextOption(centred);
    right->addWidget(welcome, 1);
    right->addWidget(new QLabel(QStringLiteral("\"Аеріс\" в. 3.0"), this));
    grid->addLayout(right, 1, 2, 3, 1);
    // Spare width is shared three parts to the history column and two to the detail column.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
}

void TFormFiles::showPage()
{
    // The history is loaded once for each showing; hideEvent clears m_shown so that the next
    // showing loads it again.
    if (m_shown) return;
    // When the main panel does not take the page, it stays unmarked and a later call tries again.
    if (!m_main.ShowInMainPanel(this)) return;
    m_shown = true;
    LoadHistory();
}

void TFormFiles::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous()) m_shown = false; // a minimised main window leaves the page docked
    QWidget::hideEvent(e);
}

int TFormFiles::selectedRow() const
{
    const auto rows = ListViewHistory->selectionModel()->selectedRows();
    // Single selection leaves at most one selected row; −1 when there is none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFormFiles::LoadHistory()
{
    ProjectSession& project = m_main.project();
    ProjectHistory& history = project.history();
    try {
        // After a failed load, the rows the history holds are still listed below.
        history.load();
    } catch (const IoError& e) {
        // A history that cannot be read is told; nothing is written over it.
        showMessage(e.message(), QStringLiteral("Помилка"), MsgIcon::Error);
    }
    // Signals are blocked during the refill so selectionChanged does not run for each row; it is
    // called once afterwards.
    const QSignalBlocker block(ListViewHistory);
    ListViewHistory->setRowCount(0);
    const QList<HistoryRow>& rows = history.rows();
    ListViewHistory->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        ListViewHistory->setItem(r, 0, new QTableWidgetItem(rows[r].name));
        ListViewHistory->setItem(r, 1, new QTableWidgetItem(rows[r].folder));
    }
    fitHistoryColumns();
    // The open project's row is selected, or the first row when that project is not in the
    // history; an empty list selects nothing.
    int current = history.indexOf(project.projectPath());
    if (current < 0 && !rows.isEmpty()) current = 0;
    if (current >= 0) {
        ListViewHistory->selectRow(current);
        ListViewHistory->setFocus();
    }
    selectionChanged();

    EditObjPath->setText(project.projectPath());
    EditObjName->setText(project.projectName());
    const bool open = project.isOpen();
    // Without an open project the main form goes back to this page and the project modules are
    // disabled.
    if (!open) m_main.returnToProjectPage();
    m_main.setProjectModulesEnabled(open);
    LabelClose->setCommandEnabled(open);
    LabelSaveCopy->setCommandEnabled(open);
}

void TFormFiles::fitHistoryColumns()
{
    // Names and folders are shown whole: a list wider than its box scrolls sideways, and the
    // folder column takes up the room that is left.
    QHeaderView* header = ListViewHistory->horizontalHeader();
    const QAbstractItemView* view = ListViewHistory;
    // Example: in a 400-pixel viewport with names 120 wide, folders needing 200 get 280 and fill
    // the box, while folders needing 350 keep 350 and the list scrolls sideways.
    const int name = std::max(view->sizeHintForColumn(0), header->minimumSectionSize());
    const int folder = std::max(view->sizeHintForColumn(1), ListViewHistory->viewport()->width() - name);
    header->resizeSection(0, name);
    header->resizeSection(1, folder);
}

void TFormFiles::selectionChanged()
{
    const int row = selectedRow();
    // The detail rows are rebuilt on every change of selection.
    ListViewDetail->setRowCount(0);
    // This also covers a history that has fewer rows than the list shows.
    if (row < 0 || row >= m_main.project().history().rows().size()) {
        MemoComment->clear();
        return;
    }
    const HistoryRow& h = m_main.project().history().rows()[row];
    MemoComment->setPlainText(h.comment);
    const QPair<QString, QString> details[] = {{QStringLiteral("Інвент."), h.inventDate},
                                               {QStringLiteral("ОВНС"), h.ovnsDate},
                                               {QStringLiteral("Розрах."), h.calcDate}};
    // Only dates that are set get a row, so the detail list has from zero to three rows.
    for (const auto& [caption, date] : details) {
        if (date.isEmpty()) continue;
        const int r = ListViewDetail->rowCount();
        ListViewDetail->insertRow(r);
        ListViewDetail->setItem(r, 0, new QTableWidgetItem(caption));
        ListViewDetail->setItem(r, 1, new QTableWidgetItem(date));
    }
}

void TFormFiles::startTreeAtHistory(TFormCreate& dlg)
{
    const int row = selectedRow();
    const QString start = row >= 0 ? m_main.project().history().rows()[row].folder : QString();
    // The tree starts at the selected project's folder; with no selection, or when that folder
    // cannot be shown, it starts at the program's folder.
    if (start.isEmpty() || !dlg.setFolder(start)) dlg.setFolder(m_main.paths().programDir());
}

void TFormFiles::newProject()
{
    TFormCreate& dlg = m_main.formCreate();
    dlg.setWindowTitle(QStringLiteral("Новий об'єкт..."));
    dlg.EditName->clear();
    dlg.EditDir->clear();
    dlg.setFieldsEnabled(true);
    startTreeAtHistory(dlg);
    // Nothing happens when the dialog is cancelled or the chosen place is refused.
    if (!runDialog(dlg) || !acceptPlace(dlg)) return;
    // An empty object name takes the name of the subfolder.
    const QString name = dlg.EditName->text().isEmpty() ? dlg.EditDir->text() : dlg.EditName->text();
    const QString folder = QDir(dlg.folder()).filePath(dlg.EditDir->text());
    // The new project is opened only when its creation succeeded.
    if (m_main.project().createProject(folder, name)) m_main.project().openProject(folder);
    // A creation that failed has closed the open project all the same.
    LoadHistory();
}

bool TFormFiles::acceptPlace(const TFormCreate& dlg)
{
    // A false answer from acceptSubfolderName refuses the place before the folder is even checked.
    if (!ProjectSession::acceptSubfolderName(dlg.EditDir->text())) return false;
    if (dlg.folder().isEmpty()) {
        showMessage(QStringLiteral("Каталог не обрано"), QStringLiteral("Помилка"), MsgIcon::Warning);
        return false;
    }
    return true;
}

void TFormFiles::openProject()
{
    TFormCreate& dlg = m_main.formCreate();
    dlg.setWindowTitle(QStringLiteral("Відкрити об'єкт..."));
    dlg.EditName->clear();
    dlg.EditDir->clear();
    // Opening needs only the folder, so the name fields are disabled for this showing and enabled
    // again once the shared dialog has closed, whatever its outcome.
    dlg.setFieldsEnabled(false);
    startTreeAtHistory(dlg);
    const bool ok = runDialog(dlg);
    if (ok) {
        if (dlg.folder().isEmpty()) {
            showMessage(QStringLiteral("Каталог не обрано"), QStringLiteral("Помилка"), MsgIcon::Warning);
        } else {
            m_main.project().openProject(dlg.folder());
            LoadHistory();
        }
    }
    dlg.setFieldsEnabled(true);
}

void TFormFiles::closeProject()
{
    if (m_main.project().closeProject()) LoadHistory();
}

void TFormFiles::saveCopy()
{
    ProjectSession& project = m_main.project();
    TFormCreate& dlg = m_main.formCreate();
    dlg.setWindowTitle(QStringLiteral("Зберегти об'єкт як..."));
    dlg.setFieldsEnabled(true);
    const QFileInfo current(project.projectPath());
    // The tree starts at the folder that holds the open project; when that cannot be shown, the
    // copy is refused just as for a closed project.
    if (!project.isOpen() || !dlg.setFolder(current.absolutePath())) {
        showMessage(QStringLiteral("Об'єкт не відкрито"), QStringLiteral("Помилка при копіюваннні"), MsgIcon::Warning);
        return;
    }
    // The dialog starts with the current subfolder and object name, which the user changes for the
    // copy.
    dlg.EditDir->setText(current.fileName());
    dlg.EditName->setText(project.projectName());
    if (!runDialog(dlg) || !acceptPlace(dlg)) return;
    const QString name = dlg.EditName->text().isEmpty() ? dlg.EditDir->text() : dlg.EditName->text();
    const QString newFolder = QDir(dlg.folder()).filePath(dlg.EditDir->text());
    const QString oldFolder = project.projectPath();
    TFormProgress& progress = m_main.formProgress();
    progress.clearText();
    // The progress window appears once the project is closed and the new folder made, and is
    // gone before a message about the copy.
    bool shown = false;
    // The first callback receives each copied entry and shows the progress window on the first
    // one; the second hides it before any message about the copy.
    const bool copied = project.saveProjectCopy(
        newFolder, name, oldFolder,
        [&](const QString& entry) {
            if (!shown) {
                progress.show();
                shown = true;
            }
            progress.step(entry);
        },
        [&] { progress.hide(); });
    // Hidden again here so the window is gone whichever way the copy ended.
    progress.hide();
    // Only a successful copy is opened.
    if (copied) project.openProject(newFolder);
    // A copy that failed has closed the source project all the same.
    LoadHistory();
}

void TFormFiles::clearHistory()
{
    const Answer a = seams().messages->show(QStringLiteral("Очистити весь перелік (реальні каталоги видалені не будуть)?"),
                                            QStringLiteral("Журнал"), MsgIcon::Question, BtnOk | BtnCancel);
    // Only an explicit OK clears the list.
    if (a != Answer::Ok) return;
    try {
        m_main.project().history().clear();
    } catch (const IoError& e) {
        showMessage(e.message(), QStringLiteral("Помилка"), MsgIcon::Error);
    }
    // The list is reloaded after a failed clear too, so it shows what the history still holds.
    LoadHistory();
}

void TFormFiles::exitProgram() { m_main.close(); }

void TFormFiles::historyDoubleClicked(int row)
{
    // A row outside the history's range is ignored.
    if (row < 0 || row >= m_main.project().history().rows().size()) return;
    const QString folder = m_main.project().history().rows()[row].folder;
    m_main.project().openProject(folder);
    LoadHistory();
}

void TFormFiles::historyDeleteKey()
{
    const int row = selectedRow();
    if (row < 0) return;
    ProjectHistory& history = m_main.project().history();
    try {
        // The history entry is removed first, found by the row's folder; when that fails, the list
        // is left as it was.
        history.remove(history.rows()[row].folder);
    } catch (const IoError& e) {
        showMessage(e.message(), QStringLiteral("Помилка"), MsgIcon::Error);
        return;
    }
    {
        const QSignalBlocker block(ListViewHistory);
        ListViewHistory->removeRow(row);
        // The next row (the last one when the last was deleted) is the selected one, so the
        // comment box always belongs to the selected project.
        const int next = std::min(row, ListViewHistory->rowCount() - 1);
        ListViewHistory->clearSelection();
        // Example: deleting row 2 of three selects row 1; deleting the only row selects nothing,
        // and selectionChanged below then clears the comment.
        if (next >= 0) ListViewHistory->selectRow(next);
    }
    // Signals were blocked while the row was removed, so the column widths and the detail box are
    // refreshed here.
    fitHistoryColumns();
    selectionChanged();
}

void TFormFiles::commentEnter()
{
    const int row = selectedRow();
    if (row < 0) return;
    try {
        // The comment is written to the history at once; on failure the focus stays in the comment
        // box.
        m_main.project().history().setComment(row, MemoComment->toPlainText());
    } catch (const IoError& e) {
        showMessage(e.message(), QStringLiteral("Помилка"), MsgIcon::Error);
        return;
    }
    // The focus goes back to the list only after the comment has been stored.
    ListViewHistory->setFocus();
}

bool TFormFiles::eventFilter(QObject* o, QEvent* e)
{
    // A resize refits the columns and still goes on to the list.
    if (o == ListViewHistory && e->type() == QEvent::Resize) fitHistoryColumns();
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Delete in the list removes the selected entry from the history and is consumed there.
        if (o == ListViewHistory && k->key() == Qt::Key_Delete) {
            historyDeleteKey();
            return true;
        }
        if (o == MemoComment && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            commentEnter();
            return true; // the comment stays one line
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace aeris
