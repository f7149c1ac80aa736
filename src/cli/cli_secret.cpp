// cli_secret.cpp — reading a password from a file, the environment or the terminal.
#include "cli/cli_secret.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>

#include "common/error.h"
#include "common/format.h"
#include "registry/registry_url.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace qx::cli {

namespace {

// The first line of the file, which only its owner may read.
QString passwordFromFile(const QString& fileName) {
#ifdef Q_OS_UNIX
    struct stat st {};
    // `::stat` follows symbolic links, so a link to a regular file passes; a failed stat and a
    // directory, device or pipe alike are reported as a missing password file.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw TqxfError(Format("Файл пароля %s не найден", fileName));
    // 077 keeps only the group and other permission bits: mode 0600 gives 0 and passes, 0640 gives
    // 040 and is refused, and the message shows the mode as octal text such as "640".
    if ((st.st_mode & 077) != 0)
        throw TqxfError(
            Format("Файл пароля %s доступен не только его владельцу (режим %s): пароль в нем не "
                   "секрет. Сделайте его доступным только владельцу (chmod 600)",
                   fileName, QString::number(st.st_mode & 0777, 8)));
#endif
    // Without Q_OS_UNIX no mode is checked, and only a failing open stops the read.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw TqxfError(Format("Файл пароля %s: %s", fileName, file.errorString()));
    // Only the first line is read, up to a length limit. An empty file gives an empty password,
    // which RegistryURLWithPassword refuses.
    QByteArray line = file.readLine(4096);
    // Every trailing CR and LF is dropped, so "secret\r\n" yields "secret"; spaces and tabs stay
    // part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString passwordFromTerminal() {
#ifdef Q_OS_UNIX
    // The controlling terminal is opened rather than stdin and stdout, so the prompt and the typed
    // line bypass any redirection of the standard streams.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty) throw TqxfError(QStringLiteral("Нет терминала для ввода пароля (--ask-password)"));
    std::fputs("Пароль: ", tty);
    // Flushed so that the prompt appears before fgets blocks.
    std::fflush(tty);
    termios saved{};
    const int fd = fileno(tty);
    // Echo is switched off, and later restored, only when the current attributes could be read;
    // otherwise the typed password is echoed.
    const bool echoOff = ::tcgetattr(fd, &saved) == 0;
    if (echoOff) {
        termios silent = saved;
        // Only ECHO is cleared and line mode stays, so fgets still gets a whole line ended by
        // Enter. TCSAFLUSH drops any input typed before the change.
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &silent);
    }
    // fgets stores at most 1023 bytes plus the terminator; a longer line is cut, and its rest is
    // left unread.
    char buffer[1024] = {};
    const bool read = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    // The saved attributes are put back before any throw below, so a failed read never leaves the
    // terminal silent.
    if (echoOff) ::tcsetattr(fd, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so this newline moves the terminal to the next line.
    std::fputs("\n", tty);
    std::fclose(tty);
    // fgets returns null at end of input when nothing was read, for example after Ctrl-D at the
    // prompt.
    if (!read) throw TqxfError(QStringLiteral("Пароль не введен"));
    QByteArray line(buffer);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
#else
    throw TqxfError(
        QStringLiteral("Ввод пароля с терминала здесь не поддерживается: --password-file или --password-env"));
#endif
}

std::optional<QString> passwordOption(const CliArgs& args) {
    // Each option counts once. Any two of them together are a usage error, and none of them gives
    // nullopt, so the address keeps no password.
    const int given =
        int(args.Has("--password-file")) + int(args.Has("--password-env")) + int(args.Has("--ask-password"));
    if (given > 1)
        throw CliUsageError(
            QStringLiteral("Укажите только один из параметров --password-file, --password-env, --ask-password"));
    if (args.Has("--password-file")) return passwordFromFile(args.Required("--password-file"));
    if (args.Has("--password-env")) {
        const QString name = args.Required("--password-env");
        // An unset variable is refused. One set to an empty value passes here and is then refused
        // by the caller as an empty password.
        if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            throw TqxfError(Format("Переменная окружения %s с паролем не задана", name));
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }
    if (args.Has("--ask-password")) return passwordFromTerminal();
    return std::nullopt;
}

}  // namespace

QString RegistryURLWithPassword(const CliArgs& args, const QString& url, const QString& what) {
    TRegistryURL address;
    try {
        // A parse failure becomes a usage error, so a bad address is reported like any wrong
        // argument.
        address = TRegistryURL::Parse(url, what);
    } catch (const TqxfError& e) {
        throw CliUsageError(e.message());
    }
    if (!address.Password.isEmpty())
        throw CliUsageError(QStringLiteral(
            "Пароль в адресе командной строки виден всем пользователям компьютера. Укажите адрес без пароля, а "
            "пароль — через --password-file ФАЙЛ (доступный только владельцу), --password-env ПЕРЕМЕННАЯ или "
            "--ask-password, или в файле паролей PostgreSQL (~/.pgpass, PGPASSFILE)"));
    const std::optional<QString> password = passwordOption(args);
    // With no password option the caller's text is returned as given, only trimmed, and is not
    // rebuilt from the parsed address.
    if (!password) return url.trimmed();
    if (password->isEmpty()) throw TqxfError(QStringLiteral("Пустой пароль"));
    // The password is put into the parsed address, and Text() rebuilds the full address with it.
    address.Password = *password;
    return address.Text();
}

}  // namespace qx::cli
