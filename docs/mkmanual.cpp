// aeris-mkmanual: the manual aeris.pdf, made at build time from docs/manual.md.
//
//   aeris-mkmanual <manual.md> <aeris.pdf> <program folder> [<folder of sample projects>]
//
// The text is Markdown read by Qt's own text document and printed by its PDF writer, so the
// manual needs nothing the program does not already have. Its pictures are the program's own
// windows: the main window is built offscreen over a copy of the sample project (in a program
// folder of its own, so that the real history stays untouched), each window is docked as a user
// would dock it, and grabbed, after the batch tool has run the sample's calculation. A picture named in the text and not made is an error: a manual
// with holes is not shipped. Without a sample project the text is printed without pictures.

#include "f_files.h"
#include "f_main.h"
#include "u_copytree.h"
#include "u_files.h"
#include "u_paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <map>

using namespace aeris;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Each picture of the manual: its name in the text and how the window gets onto the screen.
struct Shot {
    const char* name;
    TMainForm::Module module;
    const char* button; // task button pressed in that module; null for the module alone
};

const Shot kShots[] = {
    {"projects", TMainForm::ModEco, "SpeedButtonEcoProj"},
    {"emissions", TMainForm::ModObj, "SpeedButtonObjEmissTab"},
    {"inv_title", TMainForm::ModInv, "SpeedButtonInvTitle"},
    {"inv_22", TMainForm::ModInv, "SpeedButtonInvT22"},
    {"ovns_1202", TMainForm::ModOvns, "SpeedButtonOvnsSrc"},
    {"ovns_meteo", TMainForm::ModOvns, "SpeedButtonOvnsMeteo"},
    {"calc_2014", TMainForm::ModCalc, "SpeedButtonCalcSite"},
    {"calc_2015", TMainForm::ModCalc, "SpeedButtonCalcTask"},
    {"calc_run", TMainForm::ModCalc, "SpeedButtonCalcGo"},
    {"calc_2021", TMainForm::ModCalc, "SpeedButtonCalcRes"},
    {"calc_map", TMainForm::ModCalc, "SpeedButtonCalcMap"},
    {"reference", TMainForm::ModEco, "SpeedButtonInfoSubst"},
};

// A program folder of the build's own content, but with a history and an engine exchange folder
// of its own. The batch tool is copied, not linked: it finds its folder from its own file.
bool makeProgramFolder(const QString& from, const QString& to)
{
    for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString name = e.fileName();
        const QString target = to + u'/' + name;
        if (name.compare(QLatin1String("aer_obj.ini"), Qt::CaseInsensitive) == 0 || name.endsWith(QLatin1String(".lock")) ||
            name == QLatin1String("Sample"))
            continue;
        if (name == QLatin1String("aeris-batch")) {
            if (!QFile::copy(e.absoluteFilePath(), target)) return false;
        } else if (name == QLatin1String("utils")) {
            if (!QDir().mkpath(target + QStringLiteral("/FILES"))) return false;
            for (const QFileInfo& u : QDir(e.absoluteFilePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (u.fileName() != QLatin1String("FILES") && !QFile::link(u.absoluteFilePath(), target + u'/' + u.fileName()))
                    return false;
        } else if (!QFile::link(e.absoluteFilePath(), target)) {
            return false;
        }
    }
    return true;
}

// The sample's calculation run by the batch tool, so that the result tables and the maps have
// something to show.
bool runCalculation(const QString& program, const QString& project)
{
    QProcess calc;
    calc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    calc.start(program + QStringLiteral("/aeris-batch"), {QStringLiteral("calc"), project});
    if (!calc.waitForFinished(600000) || calc.exitStatus() != QProcess::NormalExit || calc.exitCode() != 0) {
        std::fprintf(stderr, "aeris-mkmanual: the sample's calculation failed\n");
        return false;
    }
    return true;
}

std::map<QString, QImage> grabWindows(const QString& programDir, const QString& samples)
{
    std::map<QString, QImage> shots;
    const QStringList projects = QDir(samples).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (projects.isEmpty()) {
        std::fprintf(stderr, "aeris-mkmanual: no sample project in %s\n", qPrintable(samples));
        return shots;
    }
    const QString sample = samples + u'/' + projects.first();
    QTemporaryDir program, work;
    if (!makeProgramFolder(programDir, program.path())) {
        std::fprintf(stderr, "aeris-mkmanual: cannot link the program folder %s\n", qPrintable(programDir));
        return shots;
    }
    const QString project = work.filePath(QFileInfo(sample).fileName());
    QString failure;
    if (!copyFolderTree(sample, project, false, {}, &failure)) {
        std::fprintf(stderr, "aeris-mkmanual: %s\n", qPrintable(failure));
        return shots;
    }
    if (!runCalculation(program.path(), project)) return shots;
    AppPaths paths(program.path());
    TMainForm main(paths);
    main.resize(1180, 720);
    main.show();
    settle();
    if (!main.project().openProject(project)) {
        std::fprintf(stderr, "aeris-mkmanual: the sample project %s does not open\n", qPrintable(project));
        return shots;
    }
    main.formFiles().LoadHistory();
    settle();
    for (const Shot& s : kShots) {
        if (!main.moduleButton(s.module)->isChecked()) main.moduleButton(s.module)->click();
        settle();
        if (QToolButton* b = main.taskButton(QLatin1String(s.button))) b->click();
        settle();
        shots[QLatin1String(s.name)] = main.grab().toImage();
    }
    return shots;
}

// Every picture of the text at the width of the page; names of pictures that are not there.
QStringList placePictures(QTextDocument& doc, const std::map<QString, QImage>& shots, qreal width)
{
    QStringList missing;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat()) continue;
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QString name = QFileInfo(image.name()).completeBaseName();
            const auto shot = shots.find(name);
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            if (shot == shots.end()) {
                missing << name;
                c.removeSelectedText();
                continue;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), shot->second);
            image.setWidth(width);
            image.setHeight(width * shot->second.height() / shot->second.width());
            c.setCharFormat(image);
        }
    }
    return missing;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: aeris-mkmanual <manual.md> <aeris.pdf> <program folder> [<folder of sample projects>]\n");
        return 2;
    }
    QFile source(args[0]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "aeris-mkmanual: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());
    const bool withPictures = args.size() > 3 && QFileInfo(args[3]).isDir();
    const std::map<QString, QImage> shots = withPictures ? grabWindows(args[2], args[3]) : std::map<QString, QImage>{};

    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&pdfBytes);
    pdf.setTitle(QStringLiteral("АЕРІС. Посібник користувача"));
    pdf.setCreator(QStringLiteral("АЕРІС"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("table { border-collapse: collapse; } td, th { padding: 3px; }"));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // The page's text width in the document's own units (points at 96 per inch).
    const qreal width = pdf.pageLayout().paintRect(QPageLayout::Point).width() * 96.0 / 72.0 * 0.98;
    const QStringList missing = placePictures(doc, shots, width);
    if (withPictures && !missing.isEmpty()) {
        std::fprintf(stderr, "aeris-mkmanual: pictures named in the text and not made: %s\n", qPrintable(missing.join(u' ')));
        return 1;
    }
    doc.print(&pdf);
    pdfBytes.close();
    try {
        files::writeFileAtomically(args[1], pdfBytes.data());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aeris-mkmanual: %s\n", e.what());
        return 1;
    }
    return 0;
}
