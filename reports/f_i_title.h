#pragma once
// "Інвентаризація, титул": the object's name, address, telephone and director and who made the
// inventory, edited in place over the inventory's INFO row, saved and printed from here.

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace aeris::reports {

class TDataModuleInv;

class TFormInvTitle : public QWidget {
    Q_OBJECT
public:
    explicit TFormInvTitle(TDataModuleInv& inv, QWidget* parent = nullptr);

    // The main window opens the inventory database of the open project (kind 1).
    std::function<bool(int kind)> openModuleDatabase = [](int) { return false; };

    // Opens the title's data (the main window calls it after docking the page).
    void ShowTitle();
    bool isShown() const { return m_shown; }
    void SpeedButtonSaveClick();
    void SpeedButtonPrintClick();

    QLabel* LabelHead = nullptr;
    QToolButton* SpeedButtonSave = nullptr;
    QToolButton* SpeedButtonPrint = nullptr;
    // The edit boxes, by field: OBJ_NAME, ADDRESS, TEL, DIRECTOR, EXEC_ORG, EXECUTORS, FIN_DATE.
    QLineEdit* edit(const QString& field) const;

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void showValues();
    void takeValue(QLineEdit* box);

    TDataModuleInv& m_inv;
    std::vector<std::pair<QString, QLineEdit*>> m_edits;
    bool m_shown = false;
    bool m_filling = false;
};

} // namespace aeris::reports
