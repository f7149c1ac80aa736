// ftp_server.h — a throwaway FTP server on 127.0.0.1 (pyftpdlib under /usr/bin/python3) for the
// upload tests: one user, a home folder, every command received written to a log.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qx {

class TestFtpServer {
public:
    TestFtpServer() = default;
    ~TestFtpServer();
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    // True when the server can run here (the Debian package python3-pyftpdlib; for TLS also
    // python3-openssl).
    static bool Available(bool tls = false);
    // Starts the server; an empty text when it listens, else why it does not. With a certificate
    // file the server speaks explicit TLS only, with a self-signed certificate it writes there.
    QString Start(const QString& home, const QString& user, const QString& password, const QString& commandLog,
                  const QString& certificate = QString());
    int Port() const { return port_; }
    // The commands the server received, without the login.
    QStringList Commands() const;

private:
    QProcess process_;
    QString log_;
    int port_ = 0;
    qint64 pid_ = 0;
};

}  // namespace qx
