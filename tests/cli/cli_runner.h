// cli_runner.h — runs the real quarnix-cli with its own user settings file and working directory.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qx {

struct CliResult {
    int ExitCode = -1;
    QString Out;
    QByteArray RawOut;  // stdout as written
    QString Err;
    // stdout parsed as a JSON object (empty when it is not one).
    QJsonObject Json() const;
};

// Each test gets a temporary directory (the tool's working directory) holding the user settings
// file the tool is pointed at (QUARNIX_USER_SETTINGS).
class CliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }

    // Runs the tool; a fileSizeLimit of 0 or more lets no file it writes grow beyond that many
    // bytes (as a full disk would), with the signal of that limit ignored so the tool sees the fault.
    CliResult run(const QStringList& args, qint64 fileSizeLimit = -1) const;
    QString dir(const QString& relative) const { return tmp_.path() + "/" + relative; }
    QString storeFile() const { return tmp_.path() + "/user-settings.ini"; }
    void writeFile(const QString& file, const QByteArray& bytes) const;
    QByteArray readFile(const QString& file) const;

    QTemporaryDir tmp_;
};

}  // namespace qx
