#pragma once
// "Етап розрахунку ...": the run's settings, and the run itself as five steps ticked one by one
// with the engine's progress and notes; "Перервати" stops it. The work is EngineRun's; the
// window shows it and lets the interface breathe while the engine computes.

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace aeris {
class AppPaths;
namespace reports {
class TDataModuleCalc;
}
} // namespace aeris

namespace aeris::calc {

class TFormCalc : public QWidget {
    Q_OBJECT
public:
    TFormCalc(AppPaths& paths, reports::TDataModuleCalc& calc, QWidget* parent = nullptr);

    std::function<bool(int kind)> openModuleDatabase = [](int) { return false; };
    std::function<int()> selectedState = [] { return 0; };

    // The main window's "СТАРТ": the state's database opened, the start page shown.
    void ShowRunWindow();
    bool isShown() const { return m_shown; }
    bool running() const { return m_running; }
    // "Почати розрахунок...": the whole run; true when it succeeded.
    bool Button1Click();

    QLabel *LabelHead, *Label1, *LabelTop, *LabelSubtop;
    QWidget* PanelStub;
    QPushButton *Button1, *ButtonCancel;
    QCheckBox *CheckBoxAdapt, *CheckBoxReason, *CheckBoxMark, *CheckBoxSZZ, *CheckBoxDetail;
    QLineEdit* EditReason;
    QRadioButton *RadioMouthEther, *RadioMouthOnd, *RadioMapRaster, *RadioMapVector;
    QListWidget* CheckListBox;
    QProgressBar* ProgressBar;
    QPlainTextEdit* Notes;

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void startPage();
    void writeSettings();

    AppPaths& m_paths;
    reports::TDataModuleCalc& m_calc;
    bool m_loading = false, m_shown = false, m_running = false, m_cancel = false;
};

} // namespace aeris::calc
