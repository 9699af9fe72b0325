#pragma once
// "Інвентаризація, титул": the object's name, address, telephone and director and who made the
// inventory, edited in place over the inventory's INFO row, saved and printed from here.

#include "u_recordpage.h"

namespace aeris::reports {

class TDataModuleInv;

class TFormInvTitle : public RecordPage {
    Q_OBJECT
public:
    explicit TFormInvTitle(TDataModuleInv& inv, QWidget* parent = nullptr);

    // Opens the title's data (the main window calls it after docking the page).
    void ShowTitle() { showPage(); }

protected:
    bool saveRecord() override;
    void printRecord() override;

private:
    TDataModuleInv& m_inv;
};

} // namespace aeris::reports
