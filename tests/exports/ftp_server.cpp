// ftp_server.cpp — starts and stops the test FTP server.
#include "exports/ftp_server.h"

#include <signal.h>

#include <QFile>

namespace qx {

namespace {

// Both Available and Start run this interpreter.
const char* const kPython = "/usr/bin/python3";

}  // namespace

// Runs a one-line import. The result is true only if the process exits normally with code 0 within
// 30 s; an interpreter that cannot start makes waitForFinished return false.
bool TestFtpServer::Available(bool tls) {
    QProcess probe;
    probe.start(kPython, {"-c", tls ? "import pyftpdlib, OpenSSL" : "import pyftpdlib"});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

QString TestFtpServer::Start(const QString& home, const QString& user, const QString& password,
                             const QString& commandLog, const QString& certificate) {
    log_ = commandLog;
    // setsid starts the script in its own session. The pid the script reports on its first line is
    // what the destructor signals.
    process_.setProgram("setsid");
    QStringList args{kPython,   QStringLiteral(QX_TEST_DATA_DIR "/exports/ftp_server.py"), home, user, password,
                     commandLog};
    if (!certificate.isEmpty()) args << certificate;
    process_.setArguments(args);
    // stderr is forwarded to the test's own stderr, leaving stdout for the "port pid" line read
    // below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000)) return "the FTP server did not start";
    // Waits for a full line. Anything other than two space-separated fields, or a port or pid that
    // is not positive, becomes the returned failure text.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(30000)) return "the FTP server did not report its port";
    const QStringList started = QString::fromUtf8(process_.readLine()).split(' ');
    if (started.size() != 2) return "the FTP server reported " + started.join(' ');
    port_ = started[0].toInt();
    pid_ = started[1].trimmed().toLongLong();
    return port_ > 0 && pid_ > 0 ? QString() : "the FTP server reported " + started.join(' ');
}

// A log that cannot be opened gives an empty list. Empty lines are dropped, and so are USER and
// PASS lines, so the credentials never reach test output.
QStringList TestFtpServer::Commands() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith("USER ") || line.startsWith("PASS "); });
    return lines;
}

TestFtpServer::~TestFtpServer() {
    // Signals only if Start read a pid. Then it waits up to 10 s and kills the process if it is
    // still running.
    if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGTERM);
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

}  // namespace qx
