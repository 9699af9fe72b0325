#pragma once
// A page of edit boxes over the one row of a report dataset (the inventory's title, the
// assessment's meteorology): shown when the main window docks it, each box writing its field
// as it is left, saved by "Зберегти" and on leaving the page, printed as it is saved.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace aeris::db {
class Dataset;
}

namespace aeris::reports {

class RecordPage : public QWidget {
    Q_OBJECT
public:
    // `kind`: the report database the page's data live in.
    RecordPage(db::Dataset& ds, int kind, const QString& head, const QString& title, QWidget* parent = nullptr);

    // The main window opens the report database of the open project.
    std::function<bool(int kind)> openModuleDatabase = [](int) { return false; };

    bool isShown() const { return m_shown; }
    void SpeedButtonSaveClick();
    void SpeedButtonPrintClick();

    QLabel* LabelHead = nullptr;
    QLabel* LabelTitle = nullptr; // null when the page has one caption
    QToolButton* SpeedButtonSave = nullptr;
    QToolButton* SpeedButtonPrint = nullptr;
    // The edit box of a field, or null.
    QLineEdit* edit(const QString& field) const;

protected:
    // Opens the page's data: the dataset closed, the database opened anew, the dataset opened
    // when it is.
    void showPage();
    void addField(const char* field, const char* label);
    void addSection(const char* label);
    // Saving and printing are the module's: save tells what failed itself.
    virtual bool saveRecord() = 0;
    virtual void printRecord() = 0;
    void hideEvent(QHideEvent* e) override;

private:
    void showValues();
    void takeValue(QLineEdit* box);

    db::Dataset& m_ds;
    int m_kind;
    QFormLayout* m_form = nullptr;
    std::vector<std::pair<QString, QLineEdit*>> m_edits;
    bool m_shown = false;
    bool m_filling = false;
};

} // namespace aeris::reports
