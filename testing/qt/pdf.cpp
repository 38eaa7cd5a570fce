/*
 * Reads a PDF by running the poppler command-line tools and parsing their standard output: pdfinfo
 * for the page count, pdftotext for the text. Both go through output(), which turns every failure
 * into an empty string.
 */
#include "crv/testing/qt/pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace crv::testing {

namespace {
// The standard output of the tool; empty when it fails or takes a minute.
QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A timeout, a crash and a non-zero exit all give the same empty result.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

int pdfPages(const QString& path) {
    // MultilineOption lets ^ and $ match the "Pages:" line among pdfinfo's other lines; empty
    // output never matches, giving -1.
    const auto m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)\\s*$"), QRegularExpression::MultilineOption)
                       .match(output(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& path, int page) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" as the output file makes pdftotext write to its standard output.
    args << path << QStringLiteral("-");
    return output(QStringLiteral("pdftotext"), args);
}

}  // namespace crv::testing
