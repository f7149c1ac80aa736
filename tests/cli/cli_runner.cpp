// cli_runner.cpp — starting quarnix-cli for the end-to-end tests.
#include "cli_runner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace qx {

// Parses stdout as UTF-8 JSON; output that is empty, malformed or a JSON array gives an empty
// object, so lookups in tests yield undefined values instead of failing here.
QJsonObject CliResult::Json() const {
    return QJsonDocument::fromJson(Out.toUtf8()).object();
}

// Runs the tool once and waits for it; the settings variable and the working directory keep it
// inside this test's temporary folder, and a non-negative fileSizeLimit caps every file the tool
// writes.
CliResult CliTest::run(const QStringList& args, qint64 fileSizeLimit) const {
    QProcess process;
#ifdef Q_OS_UNIX
    if (fileSizeLimit >= 0) {
        // The modifier runs only in the child before exec; with SIGXFSZ ignored, a write beyond
        // the cap fails with an error the tool can report instead of the signal ending it.
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
#endif
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUARNIX_USER_SETTINGS", storeFile());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(tmp_.path());
    process.start(QString::fromUtf8(QX_CLI_PATH), args);
    CliResult result;
    // After 60 s or a crash the test fails and gets ExitCode -1 with empty output; the second wait
    // reaps the killed child.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "quarnix-cli did not finish: " << args.join(' ').toStdString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ExitCode = process.exitCode();
    result.RawOut = process.readAllStandardOutput();
    result.Out = QString::fromUtf8(result.RawOut);
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void CliTest::writeFile(const QString& file, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
}

QByteArray CliTest::readFile(const QString& file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qx
