#pragma once
// The folder dialog of the project page: the object's name, the name of its new subfolder, and
// the folder in which it is placed (or which is opened). The folder is chosen in the tree or
// typed (or pasted) into the line above it; the tree opens on the folder it is given, scrolled
// to it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeView;
class QFileSystemModel;

namespace aeris {

class TFormCreate : public QDialog {
    Q_OBJECT
public:
    explicit TFormCreate(QWidget* parent = nullptr);

    QLineEdit* EditName = nullptr;
    QLineEdit* EditDir = nullptr;
    QLabel* LabelName = nullptr;
    QLabel* LabelDir = nullptr;
    // "Розміщення:": the chosen folder, which the user may also type.
    QLineEdit* EditPath = nullptr;
    QTreeView* DirectoryListBox = nullptr;

    // Puts the folder tree on a folder; false when it cannot be shown (does not exist).
    bool setFolder(const QString& path);
    // The folder chosen in the tree.
    QString folder() const { return m_folder; }
    void setFieldsEnabled(bool enabled);

    // "ОК": a typed folder that exists becomes the chosen one; one that does not is refused
    // with a message and the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showFolder();
    void followFolder();
    bool takeTypedFolder();
    QString typedFolder() const;
    static QString withSlash(const QString& path);

    QFileSystemModel* m_model = nullptr;
    QString m_folder;
    bool m_following = false; // the tree keeps the chosen folder in view while it fills
};

} // namespace aeris
