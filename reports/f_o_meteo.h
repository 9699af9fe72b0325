#pragma once
// "ОВНС, повітря", the meteorological characteristics and coefficients of the site's
// dispersion conditions: stratification and relief coefficients, the mean temperatures of the
// hottest and the coldest month, and the annual wind rose, edited in place over the
// assessment's METEO row, saved and printed from here.

#include "u_recordpage.h"

namespace aeris::reports {

class TDataModuleOvns;

class TFormOvnsMeteo : public RecordPage {
    Q_OBJECT
public:
    explicit TFormOvnsMeteo(TDataModuleOvns& ovns, QWidget* parent = nullptr);

    // Opens the page's data (the main window calls it after docking the page).
    void ShowMeteo() { showPage(); }

protected:
    bool saveRecord() override;
    void printRecord() override;

private:
    TDataModuleOvns& m_ovns;
};

} // namespace aeris::reports
