/*
 * Shows the map of one calculation site and one substance or summation group, picked in a combo
 * box, as an image file read from the project's "out" folder, or a "no map" label when that file
 * is absent or cannot be loaded. ShowMapWindow fills the box from the calculation module's result
 * choices and selects the first one. ComboBoxSelect reads the choices again and selects by index.
 * Both set m_site and m_code and then call showMap, which loads the file that mapFile names. A
 * double click on the image opens that same file with the desktop, and the tool button opens any
 * map file the user picks.
 */
#include "f_c_map.h"

#include "d_calc.h"
#include "u_appexception.h"
#include "u_paths.h"
#include "u_results.h"
#include "u_seams.h"
#include "u_toolbutton.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace aeris::calc {
TFormCalcMap::TFormCalcMap(AppPaths& paths, reports::TDataModuleCalc& calc, QWidget* parent) : QWidget(parent), m_paths(paths), m_calc(calc)
{
    setObjectName(QStringLiteral("FormCalcMap"));
    auto* layout = new QVBoxLayout(this);
    LabelHead = makeTitleLabel(this, QStringLiteral("Результати розрахунку"), 12);
    layout->addWidget(LabelHead);
    auto* row = new QHBoxLayout;
    Label8 = new QLabel(QStringLiteral("Растрова карта розсіювання для:"), this);
    ComboBox = new QComboBox(this);
    ComboBox->setMinimumWidth(220);
    Label1 = new QLabel(QStringLiteral("(перспектива)"), this);
    SpeedButton1 = makeToolButton(this, "SpeedButton1", "Відкрити каталог з картами...", QStyle::SP_DirOpenIcon);
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, ComboBox, Label1, SpeedButton1}) row->addWidget(w);
    row->addStretch(1);
    layout->addLayout(row);
    auto* scroll = new QScrollArea(this);
    auto* inside = new QWidget(scroll);
    auto* il = new QVBoxLayout(inside);
    ImageMap = new QLabel(inside);
    // QLabel has no double-click signal, so this widget filters the label's events, and
    // eventFilter turns a double click into ImageMapDoubleClick.
    ImageMap->installEventFilter(this);
    LabelNoFile = new QLabel(QStringLiteral("Растрової карти немає"), inside);
    LabelNoFile->hide();
    il->addWidget(ImageMap);
    il->addWidget(LabelNoFile);
    il->addStretch(1);
    scroll->setWidget(inside);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    connect(ComboBox, &QComboBox::activated, this, [this](int i) { guarded([&] { ComboBoxSelect(i); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
}

void TFormCalcMap::ShowMapWindow()
{
    // m_shown stays false while the box is refilled, so isShown is true only once the map has been
    // looked up.
    m_shown = false;
    openModuleDatabase(3);
    // The "(перспектива)" label shows only for a state above zero; the same state goes into
    // mapFileName, so the file is that state's own map.
    Label1->setVisible(selectedState() > 0);
    ComboBox->clear();
    // When the calculation database is not open, no choices are offered, and the error branch
    // below runs.
    const auto choices = m_calc.CalcOpen ? m_calc.resultChoices() : std::vector<reports::TDataModuleCalc::ResultChoice>{};
    for (const auto& c : choices) ComboBox->addItem(reports::TDataModuleCalc::choiceText(c));
    if (choices.empty()) {
        showMessage(QStringLiteral("Не задано жодної речовини/майданчика для розрахунку"), QStringLiteral("Увага"), MsgIcon::Error);
        // Without a choice, showMap still looks for the file of site 0 and code 0, and shows the
        // no-map label if that file is missing.
        m_site = 0;
        m_code = 0;
    } else {
        ComboBox->setCurrentIndex(0);
        m_site = choices.front().site;
        // A group keeps its whole code, while a substance keeps only its remainder below 100000,
        // the part the engine's files name it by. For example, 2300301 becomes 301.
        m_code = choices.front().group ? choices.front().subst : choices.front().subst % 100000;
    }
    showMap();
    m_shown = true;
}

void TFormCalcMap::ComboBoxSelect(int index)
{
    const auto choices = m_calc.resultChoices();
    // An index outside the freshly read choices leaves the current map as it is.
    if (index < 0 || index >= int(choices.size())) return;
    m_site = choices[size_t(index)].site;
    m_code = choices[size_t(index)].group ? choices[size_t(index)].subst : choices[size_t(index)].subst % 100000;
    showMap();
}

QString TFormCalcMap::mapFile() const
{
    return QDir(QDir(m_paths.projectDir()).filePath(QStringLiteral("out"))).filePath(mapFileName(m_site, m_code, selectedState()));
}

void TFormCalcMap::showMap()
{
    const QString file = mapFile();
    // A missing file and a file that fails to load both give a null pixmap, and both cases show
    // LabelNoFile instead of the image.
    const QPixmap map = QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
    ImageMap->setPixmap(map);
    ImageMap->setVisible(!map.isNull());
    LabelNoFile->setVisible(map.isNull());
}

void TFormCalcMap::ImageMapDoubleClick()
{
    // The file is checked again because it can be gone since it was shown.
    if (QFileInfo::exists(mapFile())) seams().desktop->openDocument(mapFile());
}

void TFormCalcMap::SpeedButton1Click()
{
    const QString out = QDir(m_paths.projectDir()).filePath(QStringLiteral("out"));
    // The dialog starts in the output folder and offers bitmap and DXF maps. A cancelled dialog
    // gives an empty name, and nothing is opened.
    const QString file = seams().fileDialogs->openFile(QStringLiteral("Відкрити карту"), out,
                                                       QStringLiteral("Усі типи карт (*.bmp *.BMP *.dxf *.DXF);;Растрові (*.bmp *.BMP);;Векторні (*.dxf *.DXF)"));
    if (!file.isEmpty() && QFileInfo::exists(file)) seams().desktop->openDocument(file);
}

bool TFormCalcMap::eventFilter(QObject* o, QEvent* e)
{
    if (o == ImageMap && e->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { ImageMapDoubleClick(); });
        // Returning true consumes the double click, so the label never handles it itself.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TFormCalcMap::hideEvent(QHideEvent* e)
{
    // Only a hide made by the program clears m_shown. A hide from the window system, such as
    // minimizing, is spontaneous and keeps it.
    if (!e->spontaneous()) m_shown = false;
    QWidget::hideEvent(e);
}

} // namespace aeris::calc
