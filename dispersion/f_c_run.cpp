/*
 * Runs the dispersion calculation from a window with two parts: a start page holding the run
 * settings, and the run's view with steps, a progress bar, notes and a cancel button. startPage
 * fills the controls from RunSettings, with m_loading set, and any change made in a control writes
 * all the settings back through writeSettings. Button1Click hides the start page, builds an
 * EngineRun for the selected state, and wires its callbacks. Each finished step ticks its list
 * row, progress and notes reach the bar and the text, and the cancel flag is read while the engine
 * works. The run blocks inside the click while its callbacks pump events, so m_running refuses a
 * second start and keeps m_shown through hides.
 */
#include "f_c_run.h"

#include "d_calc.h"
#include "u_appexception.h"
#include "u_enginerun.h"
#include "u_runsettings.h"
#include "u_seams.h"
#include "u_toolbutton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace aeris::calc {

TFormCalc::TFormCalc(AppPaths& paths, reports::TDataModuleCalc& calc, QWidget* parent) : QWidget(parent), m_paths(paths), m_calc(calc)
{
    setObjectName(QStringLiteral("FormCalc"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    LabelHead = makeTitleLabel(this, QStringLiteral("Етап розрахунку ..."), 12);
    Label1 = new QLabel(QStringLiteral("(перспектива)"), this);
    head->addWidget(LabelHead);
    head->addWidget(Label1);
    head->addStretch(1);
    layout->addLayout(head);
    LabelTop = makeTitleLabel(this, QString(), 11);
    LabelSubtop = new QLabel(this);
    layout->addWidget(LabelTop);
    layout->addWidget(LabelSubtop);

    // The start page: the button and the settings.
    PanelStub = new QWidget(this);
    auto* stub = new QVBoxLayout(PanelStub);
    Button1 = new QPushButton(QStringLiteral("Почати розрахунок..."), PanelStub);
    Button1->setDefault(true);
    stub->addWidget(Button1, 0, Qt::AlignLeft);
    auto* settings = new QGroupBox(QStringLiteral("При розрахунку будуть використані наступні параметри:"), PanelStub);
    auto* sl = new QVBoxLayout(settings);
    CheckBoxAdapt = new QCheckBox(QStringLiteral("Адаптивний пошук небезпечного напрямку"), settings);
    sl->addWidget(CheckBoxAdapt);
    auto* reason = new QHBoxLayout;
    CheckBoxReason = new QCheckBox(QStringLiteral("Врахування доцільності"), settings);
    EditReason = new QLineEdit(settings);
    EditReason->setMaximumWidth(60);
    reason->addWidget(CheckBoxReason);
    reason->addWidget(new QLabel(QStringLiteral("- поріг"), settings));
    reason->addWidget(EditReason);
    reason->addWidget(new QLabel(QStringLiteral("%"), settings));
    reason->addStretch(1);
    sl->addLayout(reason);
    auto* mouth = new QGroupBox(QStringLiteral("Еквівалентні параметри прямокутного вустя"), settings);
    auto* ml = new QHBoxLayout(mouth);
    RadioMouthEther = new QRadioButton(QStringLiteral("Ефір"), mouth);
    RadioMouthOnd = new QRadioButton(QStringLiteral("ОНД-86"), mouth);
    ml->addWidget(RadioMouthEther);
    ml->addWidget(RadioMouthOnd);
    sl->addWidget(mouth);
    auto* map = new QGroupBox(QStringLiteral("Формат карти"), settings);
    auto* mpl = new QHBoxLayout(map);
    RadioMapRaster = new QRadioButton(QStringLiteral("Растровий"), map);
    RadioMapVector = new QRadioButton(QStringLiteral("Векторний"), map);
    mpl->addWidget(RadioMapRaster);
    mpl->addWidget(RadioMapVector);
    sl->addWidget(map);
    CheckBoxMark = new QCheckBox(QStringLiteral("Маркувати джерела"), settings);
    CheckBoxSZZ = new QCheckBox(QStringLiteral("Рисувати СЗЗ"), settings);
    CheckBoxDetail = new QCheckBox(QStringLiteral("Деталізація"), settings);
    for (QCheckBox* b : {CheckBoxMark, CheckBoxSZZ, CheckBoxDetail}) sl->addWidget(b);
    stub->addWidget(settings);
    stub->addStretch(1);
    layout->addWidget(PanelStub, 1);

    // The run: the steps, the engine's progress and notes.
    layout->addWidget(new QLabel(QStringLiteral("Етапи виконання розрахунку"), this));
    CheckListBox = new QListWidget(this);
    // There is one row per entry of runSteps, in the same order, so the step index that stepDone
    // receives is the row to tick.
    for (const QString& step : runSteps()) {
        auto* item = new QListWidgetItem(step, CheckListBox);
        // The checkable flag gives each row a check box. The ticks are set by stepDone, not by the
        // user's choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CheckListBox->setMaximumHeight(120);
    layout->addWidget(CheckListBox);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    layout->addWidget(ProgressBar);
    Notes = new QPlainTextEdit(this);
    Notes->setReadOnly(true);
    layout->addWidget(Notes, 1);
    ButtonCancel = new QPushButton(QStringLiteral("Перервати"), this);
    layout->addWidget(ButtonCancel, 0, Qt::AlignLeft);

    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    // Cancelling only sets the flag. The engine hears it the next time run.cancelled is asked,
    // which also pumps events so this click can be delivered at all.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { m_cancel = true; });
    // Every check box, radio button and the threshold field save the whole set of settings at
    // once. The clicked and editingFinished signals come from the user, not from setChecked or
    // setText.
    for (QCheckBox* b : {CheckBoxAdapt, CheckBoxReason, CheckBoxMark, CheckBoxSZZ, CheckBoxDetail})
        connect(b, &QCheckBox::clicked, this, [this] { guarded([this] { writeSettings(); }); });
    for (QRadioButton* b : {RadioMouthEther, RadioMouthOnd, RadioMapRaster, RadioMapVector})
        connect(b, &QRadioButton::clicked, this, [this] { guarded([this] { writeSettings(); }); });
    connect(EditReason, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeSettings(); }); });
    // The start page is shown once here, so the controls hold the saved settings even before
    // ShowRunWindow.
    startPage();
}

void TFormCalc::ShowRunWindow()
{
    // Opens the module database of kind 3, as the map window does, before the settings are read.
    openModuleDatabase(3);
    Label1->setVisible(selectedState() > 0);
    // Settings are read again on each show. Nothing is lost, since every change was already saved
    // when it was made.
    startPage();
    m_shown = true;
}

void TFormCalc::startPage()
{
    PanelStub->show();
    ButtonCancel->hide();
    LabelTop->setText(QStringLiteral("Розрахунок розсіювання забруднюючих речовин"));
    LabelSubtop->setText(QStringLiteral("Для старту процедури - натисніть відповідну кнопку"));
    // While m_loading is set, writeSettings returns at once, so a page that is only partly filled
    // is never saved.
    m_loading = true;
    const RunSettings s = RunSettings::load(m_paths);
    CheckBoxAdapt->setChecked(s.adaptive);
    (s.mouth == 1 ? RadioMouthOnd : RadioMouthEther)->setChecked(true);
    CheckBoxReason->setChecked(s.worthy);
    EditReason->setText(s.worthyConst);
    (s.mapFormat == 1 ? RadioMapVector : RadioMapRaster)->setChecked(true);
    CheckBoxMark->setChecked(s.mark);
    CheckBoxDetail->setChecked(s.details);
    CheckBoxSZZ->setChecked(s.zone);
    m_loading = false;
}

void TFormCalc::writeSettings()
{
    if (m_loading) return;
    RunSettings s;
    s.adaptive = CheckBoxAdapt->isChecked();
    s.mouth = RadioMouthOnd->isChecked() ? 1 : 0;
    s.worthy = CheckBoxReason->isChecked();
    s.worthyConst = EditReason->text();
    s.mapFormat = RadioMapVector->isChecked() ? 1 : 0;
    s.mark = CheckBoxMark->isChecked();
    s.details = CheckBoxDetail->isChecked();
    s.zone = CheckBoxSZZ->isChecked();
    // When save fails, the kBadThreshold warning appears, and the field is rewritten with
    // thresholdText of what was typed. m_loading is set around the rewrite, so the rewrite itself
    // saves nothing.
    if (!s.save(m_paths)) {
        showMessage(kBadThreshold, QStringLiteral("Увага"), MsgIcon::Warning);
        m_loading = true;
        EditReason->setText(RunSettings::thresholdText(s.worthyConst));
        m_loading = false;
    }
}

bool TFormCalc::Button1Click()
{
    // The run pumps events from its callbacks, so a click or key can reach this method again while
    // a run is going.
    if (m_running) return false;
    // This also takes a threshold that was typed but not yet confirmed by editingFinished.
    writeSettings(); // what the page shows is what the engine gets
    PanelStub->hide();
    ButtonCancel->show();
    LabelTop->setText(QStringLiteral("Зачекайте, будь ласка, доки  програма виконає усі кроки з розрахунку..."));
    LabelSubtop->setText(QStringLiteral("Не рекомендується переривати роботу процедури розрахунку"));
    // Ticks from the last run are cleared, and row 0 is marked as the current step.
    for (int i = 0; i < CheckListBox->count(); ++i) CheckListBox->item(i)->setCheckState(Qt::Unchecked);
    CheckListBox->setCurrentRow(0);
    ProgressBar->setValue(0);
    Notes->clear();
    m_running = true;
    m_cancel = false;
    EngineRun run(m_paths, m_calc, selectedState());
    run.stepDone = [this](int step) {
        CheckListBox->item(step)->setCheckState(Qt::Checked);
        // After a step is ticked, the next row is highlighted, and after the last step the
        // selection is cleared. For example, with 5 steps, step 4 gives 5, which is not below 5,
        // so the row becomes -1.
        CheckListBox->setCurrentRow(step + 1 < CheckListBox->count() ? step + 1 : -1);
        // This pumps events so the tick is painted, and so clicks are handled, between engine
        // steps.
        QCoreApplication::processEvents();
    };
    // The engine's percentage goes straight into the bar, whose range the constructor set to
    // 0–100.
    run.progress = [this](int p) { ProgressBar->setValue(p); };
    run.note = [this](const QString& text) { Notes->appendPlainText(text); };
    // The window stays alive while the engine computes; "Перервати" is heard here.
    run.cancelled = [this] {
        QCoreApplication::processEvents();
        return m_cancel;
    };
    // This call blocks until the run ends. The window lives only through the processEvents calls
    // made inside the callbacks.
    const bool ok = run.run();
    m_running = false;
    if (ok) showMessage(QStringLiteral("Розрахунок завершено"), QStringLiteral("Результати"), MsgIcon::Information);
    else showMessage(run.error, run.errorCaption, MsgIcon::Information);
    startPage();
    // After a run the window counts as shown, whatever hides happened while it ran.
    m_shown = true;
    return ok;
}

void TFormCalc::hideEvent(QHideEvent* e)
{
    // While a run is going, even a hide made by the program keeps m_shown, because the run is
    // still using this window.
    if (!e->spontaneous() && !m_running) m_shown = false;
    QWidget::hideEvent(e);
}

} // namespace aeris::calc
