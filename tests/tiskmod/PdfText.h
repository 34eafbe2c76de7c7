#pragma once
// Reads a PDF back with poppler's pdftotext, the way a reader of the file would see it.

#include <QProcess>
#include <QString>
#include <QStringList>

// The text of the PDF, pages separated by form feeds; empty when pdftotext is missing or fails.
inline QString pdfText(const QString &soubor, bool rozvrzeni = true)
{
    QProcess p;
    QStringList argumenty;
    if (rozvrzeni)
        argumenty << QStringLiteral("-layout");
    argumenty << QStringLiteral("-enc") << QStringLiteral("UTF-8") << soubor << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), argumenty);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QChar(0x00A0), QChar(' '));
    return text;
}

// The pages of the PDF as texts.
inline QStringList pdfStranky(const QString &soubor)
{
    QStringList stranky = pdfText(soubor).split(QChar('\f'));
    if (!stranky.isEmpty() && stranky.last().trimmed().isEmpty())
        stranky.removeLast();
    return stranky;
}
