// pdf_tools.cpp — runs the poppler tools over a PDF file.
#include "pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>

namespace qx {

namespace {

// The program gets up to 60 seconds. A failed start, a timeout, a crash or a non-zero exit code
// all give an empty array, so callers see any failure as empty output. Only standard output is
// read.
QByteArray runBytes(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The tools' output is decoded as UTF-8.
QString run(const QString& program, const QStringList& args) {
    return QString::fromUtf8(runBytes(program, args));
}

// Runs pdfinfo and takes the rest of the line that starts with "field:", trimmed. The multiline
// option lets ^ and $ match at each line. The result is empty when no line matches or the tool
// fails.
QString infoField(const QString& pdfFile, const QString& field) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdfFile});
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

}  // namespace

QString PdfText(const QString& pdfFile) {
    // Giving "-" as the output file makes pdftotext write to standard output, which run reads.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
}

QString PdfFlowText(const QString& pdfFile) {
    QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdfFile, QStringLiteral("-")});
    // The hyphen and line break are joined before simplified(), which would otherwise turn the
    // break into a blank and leave the word in two parts.
    text.replace(QStringLiteral("-\n"), QStringLiteral("-"));
    return text.simplified();
}

int PdfPageCount(const QString& pdfFile) {
    bool ok = false;
    // An empty field fails toInt, so a failing tool gives -1.
    const int pages = infoField(pdfFile, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

QString PdfPageSize(const QString& pdfFile) {
    const QString size = infoField(pdfFile, QStringLiteral("Page size"));
    // Keeps only the leading "width x height" numbers and drops whatever pdfinfo writes after
    // them.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([0-9.]+ x [0-9.]+)")).match(size);
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList PdfImages(const QString& pdfFile) {
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfFile})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    // In each row after simplified(), field 0 is the page, 2 the type, 3 the width and 4 the
    // height. Rows of any type but "image" are skipped.
    for (int i = 2; i < lines.size(); ++i) {  // two heading lines
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        if (f.size() >= 5 && f[2] == QLatin1String("image"))
            out << f[0] + QLatin1Char(' ') + f[3] + QLatin1Char(' ') + f[4];
    }
    return out;
}

QByteArray ZipEntry(const QString& zipFile, const QString& entry) {
    // unzip -p writes the entry's bytes to standard output, and they are returned without
    // decoding.
    return runBytes(QStringLiteral("unzip"), {QStringLiteral("-p"), zipFile, entry});
}

QStringList ZipEntries(const QString& zipFile) {
    // -Z1 lists one entry name per line.
    return run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zipFile}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace qx
