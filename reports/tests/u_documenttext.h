#pragma once
// A printed document as a reader sees it, through LibreOffice.

#include "u_testdirs.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

namespace aeris::test {

// The text of a document as LibreOffice reads it, as HTML; empty when LibreOffice is missing.
inline QString asHtml(const QString& rtfPath, const test::TempDir& dir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return {};
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.file(QStringLiteral("lo")), QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"), dir.path(), rtfPath});
    p.waitForFinished(180000);
    QFile html(dir.file(QFileInfo(rtfPath).completeBaseName() + QStringLiteral(".html")));
    if (!html.open(QIODevice::ReadOnly)) return {};
    // The words as a reader sees them: tags become blanks, runs of blanks one blank.
    QString text = QString::fromUtf8(html.readAll());
    text.replace(QRegularExpression(QStringLiteral("<tr[ >]")), QStringLiteral(" @row@ "));
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text.simplified();
}

} // namespace aeris::test
