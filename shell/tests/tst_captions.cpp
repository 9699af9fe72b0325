// What a user sees first, at the default window size and font: no caption, label or button text
// is shortened or cut. Every window checked is also taken as a picture; with AERIS_SCREENSHOTS
// naming a folder the pictures are saved there (on a real display with the window manager's
// frame, so that title bars can be looked at too).

#include "f_create.h"
#include "f_files.h"
#include "f_log.h"
#include "f_main.h"
#include "f_progress.h"
#include "f_year.h"
#include "u_qtseams.h"
#include "u_recordingseams.h"
#include "u_seams.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace aeris;

namespace {

// The width a title bar needs for a caption: the caption in the bold title font, with room for
// the window's icon and three title buttons.
int titleNeeds(const QString& caption, const QWidget* window)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // The title font is raised to the window's own point size when that is larger, so a window
    // with a bigger font is not measured against a smaller title font.
    if (window->font().pointSizeF() > font.pointSizeF()) font.setPointSizeF(window->font().pointSizeF());
    font.setBold(true);
    const QFontMetrics fm(font);
    // The room is one line height for each title-bar square (the icon and three buttons) plus 16
    // pixels. A caption 200 pixels wide in a font 18 pixels high needs 200 + 72 + 16 = 288.
    return fm.horizontalAdvance(caption) + 4 * fm.height() + 16;
}

void picture(QWidget* window, const QString& name)
{
    // Pending layout and paint events run first, so the picture shows the window as laid out.
    QCoreApplication::processEvents();
    const bool onDisplay = QGuiApplication::platformName() == QLatin1String("xcb");
    if (onDisplay) QTest::qWait(300); // the window manager frames the window
    // On an X11 display the screen area under the frame geometry is grabbed, title bar included.
    // Elsewhere grab() renders the widget alone, without a frame.
    const QRect frame = window->frameGeometry();
    const QPixmap shot = onDisplay ? window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                   : window->grab();
    // A failed check here fails the test but returns only from this helper.
    QVERIFY(!shot.isNull());
    const QString dir = qEnvironmentVariable("AERIS_SCREENSHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
}

// The texts of the labels and buttons of a window that do not get the room they need.
QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Hidden, empty and word-wrapped labels are skipped, since a wrapped label narrower than
        // its hint can break onto more lines rather than lose text.
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
        // A text counts as cut when its widget is smaller than its size hint in either direction.
        // For example, a label 80 pixels wide whose hint asks for 95 is cut.
        if (l->width() < l->sizeHint().width() || l->height() < l->sizeHint().height()) cut << l->text();
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        if (b->width() < b->sizeHint().width() || b->height() < b->sizeHint().height()) cut << b->text();
    }
    return cut;
}

// Members are built in declaration order: the folders, then paths from the program folder, then
// the recording seams, and the main window last. They are destroyed in reverse, so the window goes
// before the folders it used.
struct Program {
    test::TempDir program;
    test::TempDir work;
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    TMainForm main{paths};

    Program()
    {
        // As the program opens on a screen of 1280 × 800.
        main.resize(main.defaultSize(QSize(1280, 800)));
        main.show();
    }
    // Creates and opens a project in a folder of the work directory, then has the project page
    // reload its history so the new row is listed.
    QString newProject(const QString& dir, const QString& name)
    {
        const QString folder = work.file(dir);
        main.project().createProject(folder, name);
        main.project().openProject(folder);
        main.formFiles().LoadHistory();
        return folder;
    }
};

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void moduleAndTaskButtons();
    void projectPage();
    void dialogs_data();
    void dialogs();
    void messageBoxes_data();
    void messageBoxes();
};

void TestCaptions::moduleAndTaskButtons()
{
    Program p;
    p.newProject(QStringLiteral("p"), QStringLiteral("P"));
    const struct { TMainForm::Module module; const char* name; } modules[] = {
        {TMainForm::ModEco, "eco"}, {TMainForm::ModObj, "obj"}, {TMainForm::ModInv, "inv"},
        {TMainForm::ModOvns, "ovns"}, {TMainForm::ModCalc, "calc"}};
    for (const auto& m : modules) {
        // Only an unpressed module is clicked, because clicking the pressed one releases it.
        if (!p.main.moduleButton(m.module)->isChecked()) p.main.clickModule(m.module);
        for (QToolButton* b : p.main.taskButtons(m.module)) {
            // Every task button of the pressed module must be shown, be at least as wide as its
            // hint, and be exactly 48 pixels high.
            QVERIFY2(b->isVisibleTo(&p.main), qPrintable(b->text()));
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            QCOMPARE(b->height(), 48);
        }
        QCOMPARE(cutTexts(&p.main), QStringList());
        picture(&p.main, QStringLiteral("main-") + QLatin1String(m.name));
    }
    // The module buttons stand side by side, the task strip after them.
    for (int m = 1; m < TMainForm::ModuleCount; ++m) {
        QToolButton* left = p.main.moduleButton(TMainForm::Module(m - 1));
        // There is no gap between module buttons. A button at x 10 that is 120 wide puts the next
        // one at x 130.
        QCOMPARE(p.main.moduleButton(TMainForm::Module(m))->x(), left->x() + left->width());
    }
}

void TestCaptions::projectPage()
{
    Program p;
    p.newProject(QStringLiteral("Plant"), QStringLiteral("ТЕЦ-5"));
    // The second project's long name, with quotes, a number sign and brackets, is the widest text
    // the columns must fit.
    p.newProject(QStringLiteral("Завод металоконструкцій"),
                 QStringLiteral("Завод металоконструкцій «Дніпро» (цех №2, ділянка фарбування)"));
    TFormFiles& page = p.main.formFiles();
    QCOMPARE(p.main.CurrentForm(), &page);
    QCOMPARE(cutTexts(&p.main), QStringList());
    // Each project's name and folder fit their columns: one line each, nothing shortened.
    QTableWidget* list = page.ListViewHistory;
    const QFontMetrics fm(list->font());
    QCOMPARE(list->rowCount(), 2);
    for (int r = 0; r < list->rowCount(); ++r) {
        QVERIFY(list->rowHeight(r) >= fm.height());
        for (int c = 0; c < 2; ++c) {
            const QString text = list->item(r, c)->text();
            // 6 pixels beyond the text's advance are required for the cell's margins, so a name
            // 300 pixels wide needs a column of at least 306.
            QVERIFY2(list->columnWidth(c) >= fm.horizontalAdvance(text) + 6, qPrintable(text));
        }
    }
    picture(&p.main, QStringLiteral("projects"));
}

void TestCaptions::dialogs_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    // The same dialog appears in several rows because callers give it different captions, and each
    // caption is checked on its own.
    QTest::newRow("base year") << "year" << "Оберіть базовий рік";
    QTest::newRow("year") << "year" << "Введіть рік...";
    QTest::newRow("new") << "create" << "Новий об'єкт...";
    QTest::newRow("open") << "create" << "Відкрити об'єкт...";
    QTest::newRow("copy") << "create" << "Зберегти об'єкт як...";
    QTest::newRow("progress") << "progress" << "Зачекайте, будь-ласка ...";
    QTest::newRow("measures") << "log" << "Заходи";
}

void TestCaptions::dialogs()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    Program p;
    // Any window name other than year, create or log picks the progress dialog.
    QDialog* dialog = window == QLatin1String("year")     ? static_cast<QDialog*>(&p.main.formYear())
                      : window == QLatin1String("create") ? static_cast<QDialog*>(&p.main.formCreate())
                      : window == QLatin1String("log")    ? static_cast<QDialog*>(&p.main.formLog())
                                                          : static_cast<QDialog*>(&p.main.formProgress());
    // The caption is set before showing and events run afterwards, so the width checked is the one
    // the dialog opens with.
    dialog->setWindowTitle(caption);
    dialog->show();
    QCoreApplication::processEvents();
    QVERIFY2(dialog->width() >= titleNeeds(caption, dialog),
             qPrintable(QStringLiteral("%1 < %2").arg(dialog->width()).arg(titleNeeds(caption, dialog))));
    QCOMPARE(cutTexts(dialog), QStringList());
    picture(dialog, QStringLiteral("dialog-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    dialog->hide();
}

void TestCaptions::messageBoxes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // The icon travels as an int column and is cast back to MsgIcon when the box is shown.
    QTest::newRow("save") << "Помилка збереження даних" << "Ключове поле не заповнене" << int(MsgIcon::Error);
    QTest::newRow("folder name") << "Незаповнене поле" << "Заповніть поле назви каталогу" << int(MsgIcon::Warning);
    QTest::newRow("close") << "Закрити БД об'єкта?" << "Ви дійсно бажаєте закрити об'єкт?" << int(MsgIcon::Question);
    QTest::newRow("reopen") << "Відкрити таблицю заново?" << "Так?" << int(MsgIcon::Question);
    QTest::newRow("short text") << "Помилка при збереженні" << "Ні" << int(MsgIcon::Error);
}

void TestCaptions::messageBoxes()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    // The recording seams are saved and real Qt seams installed, so that an actual QMessageBox
    // comes up to be measured.
    const Seams recorded = seams();
    installQtSeams();
    int width = -1, needs = 0;
    QStringList cut;
    // Looks at the box while it is up, then closes it.
    QTimer look;
    // Showing the box blocks in its modal loop, so a timer looks every 10 ms for the active modal
    // widget.
    look.setInterval(10);
    connect(&look, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that come before the box is up do nothing. The first tick that finds it stops the
        // timer, so the box is measured once.
        if (!box) return;
        look.stop();
        width = box->width();
        needs = titleNeeds(caption, box);
        cut = cutTexts(box);
        picture(box, QStringLiteral("message-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Closing the box ends its modal loop and lets the show call below return.
        box->done(0);
    });
    look.start();
    // Questions get Yes and No buttons; every other icon gets a single Ok.
    seams().messages->show(text, caption, MsgIcon(icon), icon == int(MsgIcon::Question) ? BtnYes | BtnNo : BtnOk);
    // The seams are restored before any check, since a failing check returns from the test at once
    // and would leave the Qt seams installed.
    seams() = recorded;
    QVERIFY2(width >= needs, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needs)));
    QCOMPARE(cut, QStringList());
}

AERIS_TEST(TestCaptions)
#include "tst_captions.moc"
