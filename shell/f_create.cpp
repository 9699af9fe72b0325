/*
 * Lets the user name an object and its new subfolder and pick the folder that holds it, either in
 * a directory tree over a QFileSystemModel or by typing a path into EditPath. m_folder holds the
 * chosen folder. Selecting in the tree writes it into EditPath, while setFolder or a typed folder
 * that exists moves the tree to it. Because the model reads folders one at a time, setFolder turns
 * on m_following, and each folder load or layout change on the way re-scrolls the tree to the
 * folder until a mouse press, wheel turn or key press in the tree turns it off. accept closes the
 * dialog only once a typed folder has been taken.
 */
#include "f_create.h"

#include "u_captionfit.h"
#include "u_seams.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTimer>
#include <QVBoxLayout>

namespace aeris {

TFormCreate::TFormCreate(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    auto* layout = new QVBoxLayout(this);
    LabelName = new QLabel(QStringLiteral("Назва об'єкта:"), this);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    LabelDir = new QLabel(QStringLiteral("Назва нового підкаталогу об'єкта:"), this);
    EditDir = new QLineEdit(this);
    EditDir->setObjectName(QStringLiteral("EditDir"));
    layout->addWidget(LabelName);
    layout->addWidget(EditName);
    layout->addWidget(LabelDir);
    layout->addWidget(EditDir);

    layout->addWidget(new QLabel(QStringLiteral("Розміщення:"), this));
    EditPath = new QLineEdit(this);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    layout->addWidget(EditPath);
    m_model = new QFileSystemModel(this);
    // Only folders and drive roots are listed; the . and .. entries are left out.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    DirectoryListBox = new QTreeView(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setModel(m_model);
    // Only the name column stays; every other column of the model is hidden.
    for (int c = 1; c < m_model->columnCount(); ++c) DirectoryListBox->hideColumn(c);
    DirectoryListBox->header()->hide();
    // Long folder names are shown whole; the tree scrolls sideways.
    DirectoryListBox->header()->setStretchLastSection(false);
    DirectoryListBox->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DirectoryListBox->setMinimumHeight(240);
    layout->addWidget(DirectoryListBox, 1);
    // Every change of the current item, whether made by the user or by showFolder, makes that
    // item's path the chosen folder.
    connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        m_folder = m_model->filePath(i);
        EditPath->setText(QDir::toNativeSeparators(m_folder));
    });
    // The folders on the way are read (and sorted) one after another; each one moves the chosen
    // folder down the list, so the tree is scrolled to it again, until the user takes over.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // Only a load of the folder itself or of one of its parents matters; withSlash keeps a
        // load of /data/a from counting as a parent of /data/ab.
        if (m_folder == loaded || m_folder.startsWith(withSlash(loaded))) followFolder();
    });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TFormCreate::followFolder);
    // The viewport gets mouse and wheel events and the tree gets key events, so both are watched
    // for the user taking over.
    DirectoryListBox->viewport()->installEventFilter(this);
    DirectoryListBox->installEventFilter(this);
    // A typed folder that exists is shown in the tree as soon as the user leaves the line.
    connect(EditPath, &QLineEdit::editingFinished, this, [this] {
        const QString typed = typedFolder();
        if (typed != m_folder && QFileInfo(typed).isDir()) setFolder(typed);
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Відміна"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 460);
    keepCaptionWhole(this);
}

// Adds a trailing slash unless one is there, so a root such as / is left as it is.
QString TFormCreate::withSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

bool TFormCreate::setFolder(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (path.isEmpty() || !info.isDir()) return false;
    // Kept cleaned and absolute with forward slashes, the form the model's filePath gives, so it
    // can be compared with the paths of loaded folders.
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    EditPath->setText(QDir::toNativeSeparators(m_folder));
    m_following = true;
    showFolder();
    return true;
}

void TFormCreate::followFolder()
{
    // Deferred to the event loop so the scroll comes after the model has finished re-sorting;
    // m_following is checked again because the user may have taken over in between.
    if (m_following && !m_folder.isEmpty()) QTimer::singleShot(0, this, [this] { if (m_following) showFolder(); });
}

bool TFormCreate::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    // The event is not consumed; it only stops the tree from following the chosen folder.
    if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress) m_following = false;
    return QDialog::eventFilter(o, e);
}

void TFormCreate::showFolder()
{
    const QModelIndex i = m_model->index(m_folder);
    // The model may not have the folder yet; a later load of a folder on its way calls showFolder
    // again through followFolder.
    if (!i.isValid()) return;
    DirectoryListBox->setCurrentIndex(i);
    DirectoryListBox->expand(i);
    DirectoryListBox->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

QString TFormCreate::typedFolder() const
{
    // A relative path is taken from the folder chosen so far.
    const QString typed = QDir::fromNativeSeparators(EditPath->text().trimmed());
    if (typed.isEmpty()) return {};
    // Example: with /data/proj chosen, typing ../old gives /data/old; with nothing chosen, a
    // relative path is taken from the root.
    return QDir::cleanPath(QDir(m_folder.isEmpty() ? QDir::rootPath() : m_folder).absoluteFilePath(typed));
}

bool TFormCreate::takeTypedFolder()
{
    const QString typed = typedFolder();
    // An empty line or the folder already chosen needs no change, so the dialog may close.
    if (typed.isEmpty() || typed == m_folder || setFolder(typed)) return true;
    showMessage(QStringLiteral("Каталог %1 не знайдено").arg(EditPath->text().trimmed()), QStringLiteral("Розміщення"),
                MsgIcon::Warning);
    return false;
}

void TFormCreate::accept()
{
    if (takeTypedFolder()) QDialog::accept();
}

void TFormCreate::setFieldsEnabled(bool enabled)
{
    // EditPath and the tree are not touched, so a folder can still be chosen while the name fields
    // are disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{EditName, EditDir, LabelName, LabelDir}) w->setEnabled(enabled);
}

} // namespace aeris
