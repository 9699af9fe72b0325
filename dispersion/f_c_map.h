#pragma once
// "Результати розрахунку", the raster map of a calculation site and a substance or summation
// group, as the last run left it in the project's output folder (the perspective's own maps for
// a perspective); a double click opens it with the desktop's program for it.

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

namespace aeris {
class AppPaths;
namespace reports {
class TDataModuleCalc;
}
} // namespace aeris

namespace aeris::calc {

class TFormCalcMap : public QWidget {
    Q_OBJECT
public:
    TFormCalcMap(AppPaths& paths, reports::TDataModuleCalc& calc, QWidget* parent = nullptr);

    std::function<bool(int kind)> openModuleDatabase = [](int) { return false; };
    std::function<int()> selectedState = [] { return 0; };

    void ShowMapWindow();
    bool isShown() const { return m_shown; }
    void ComboBoxSelect(int index);
    void ImageMapDoubleClick();
    void SpeedButton1Click();
    // The output file of the map shown.
    QString mapFile() const;

    QLabel *LabelHead, *Label8, *Label1, *ImageMap, *LabelNoFile;
    QComboBox* ComboBox;
    QToolButton* SpeedButton1;

protected:
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showMap();

    AppPaths& m_paths;
    reports::TDataModuleCalc& m_calc;
    int m_site = 0;
    qint64 m_code = 0;
    bool m_shown = false;
};

} // namespace aeris::calc
