/*
 * Builds the assessment's meteorology page as a record page over the module's meteorology dataset.
 * The two coefficients and two temperatures come first, then the eight wind-rose directions under
 * their own section heading. Saving and printing are handed back to the module.
 */
#include "f_o_meteo.h"

#include "d_ovns.h"

namespace aeris::reports {

TFormOvnsMeteo::TFormOvnsMeteo(TDataModuleOvns& ovns, QWidget* parent)
    : RecordPage(ovns.IBQueryMeteo, 2, QStringLiteral("ОВНС, повітря"), QStringLiteral("Метеорологічні характеристики і коефіцієнти"), parent),
      m_ovns(ovns)
{
    setObjectName(QStringLiteral("FormOvnsMeteo"));
    addField("KOEF_STRAT", "Коеф. стратифікації");
    addField("KOEF_RELIEF", "Коеф. рельєфу");
    addField("TEMP_MAX", "Сер. темп. найжарк. місяця, С");
    addField("TEMP_MIN", "Сер. темп. найхолод. місяця, С");
    addSection("Середньорічна роза вітрів, %");
    addField("N", "Пн");
    addField("NE", "ПнСх");
    addField("E", "Сх");
    addField("SE", "ПдСх");
    addField("S", "Пд");
    addField("SW", "ПдЗх");
    addField("W", "Зх");
    addField("NW", "ПнЗх");
}

// A false result from SaveMeteo reaches the record page unchanged; the module has already shown
// its message and kept the edits.
bool TFormOvnsMeteo::saveRecord() { return m_ovns.SaveMeteo(); }
void TFormOvnsMeteo::printRecord() { m_ovns.PrintMeteo(); }

} // namespace aeris::reports
