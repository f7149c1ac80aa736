// cli_command.cpp — the command registry, global options, dispatch and exit status of quarnix-cli.
#include "cli/cli_command.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qx::cli {

namespace {

// A function-local static, so CliRegistrar constructors that run during static initialization of
// other files find the vector already built, whatever order the files are initialized in.
std::vector<CliCommand>& registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

// Writes the UTF-8 bytes and flushes at once, so lines on stdout and stderr keep their order when
// both reach one terminal.
void writeOut(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// "--name=value" splits into name and value; other texts give no value.
bool splitOption(const QString& arg, QString& name, QString& value, bool& hasValue) {
    // Only texts starting with "--" are options; "-" and "-x" stay positional.
    if (!arg.startsWith(QLatin1String("--"))) return false;
    // The first "=" splits, so "--a=b=c" gives name "--a" and value "b=c". "--jobs=" gives
    // hasValue true with an empty value. "--jobs" alone gives hasValue false.
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    hasValue = eq > 0;
    name = hasValue ? arg.left(eq) : arg;
    value = hasValue ? arg.mid(eq + 1) : QString();
    return true;
}

// The value of an option: after "=" as given, else the next argument, which must not be an option
// itself ("-o -o" would otherwise write a file named "--output").
QString optionValue(const QStringList& args, int& i, const QString& name, bool hasValue, const QString& inlineValue) {
    if (hasValue) return inlineValue;
    // "--jobs" as the last argument, or followed by "--from", has no value and is a usage error.
    if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
        throw CliUsageError(QStringLiteral("Не указано значение параметра %1").arg(name));
    return args[++i];
}

// True when the file is the standard output: "-", or a path to the very file stdout writes to.
bool isStandardOutput(const QString& fileName) {
    if (fileName == QLatin1String("-")) return true;
#ifdef Q_OS_UNIX
    // Compares the device and inode of stdout with those of the named file. This matches
    // "/dev/stdout", or a file stdout is redirected into. A file that does not exist yet fails
    // stat and gives false. Other platforms recognize only "-".
    struct stat out {
    }, file{};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(QFile::encodeName(fileName).constData(), &file) == 0 &&
           out.st_dev == file.st_dev && out.st_ino == file.st_ino;
#else
    return false;
#endif
}

}  // namespace

// Names and values are kept in two parallel lists in the order given, so repeated options are all
// kept. An unknown option, or a flag written with "=value", is a usage error.
CliArgs::CliArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flags) {
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) {
            // Everything after "--" is positional, even when it starts with "--".
            positional_ << args.mid(i + 1);
            break;
        }
        QString name, value;
        bool hasValue = false;
        if (!splitOption(args[i], name, value, hasValue)) {
            positional_ << args[i];
            continue;
        }
        if (valueOptions.contains(name)) {
            value = optionValue(args, i, name, hasValue, value);
        } else if (flags.contains(name) && !hasValue) {
            // A flag stores "1", so Value gives a non-empty text for it.
            value = QStringLiteral("1");
        } else {
            throw CliUsageError(QStringLiteral("Неизвестный параметр %1").arg(args[i]));
        }
        names_ << name;
        values_ << value;
    }
}

// Returns every occurrence in the order given, e.g. "--order a --order b" gives a and b.
QStringList CliArgs::Values(const QString& option) const {
    QStringList all;
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_[i] == option) all << values_[i];
    return all;
}

bool CliArgs::Has(const QString& option) const {
    return names_.contains(option);
}

// Returns the last occurrence, so "--jobs 2 --jobs 3" gives "3". An absent option gives a null
// string.
QString CliArgs::Value(const QString& option) const {
    const qsizetype at = names_.lastIndexOf(option);
    return at < 0 ? QString() : values_[at];
}

QString CliArgs::Required(const QString& option) const {
    const QString value = Value(option);
    // A value of spaces only counts as missing too.
    if (value.trimmed().isEmpty()) throw CliUsageError(QStringLiteral("Не указан параметр %1").arg(option));
    return value;
}

// Checks the first count arguments for blanks first, then requires exactly count. With count 2 and
// three arguments, the error names the third.
void CliArgs::ExpectPositional(int count, const QString& what) const {
    for (int i = 0; i < count && i < positional_.size(); ++i)
        if (positional_[i].trimmed().isEmpty()) throw CliUsageError(QStringLiteral("Пустой аргумент: %1").arg(what));
    if (positional_.size() == count) return;
    if (positional_.size() < count) throw CliUsageError(QStringLiteral("Не указано: %1").arg(what));
    throw CliUsageError(QStringLiteral("Лишний аргумент %1").arg(positional_[count]));
}

// Widths are the longest of the header and of each cell in UTF-16 units; row cells past the header
// count do not widen anything. A missing right flag means left-aligned. Each line is indented two
// spaces with trailing spaces cut, and a rule of dashes per column follows the header.
QStringList TableLines(const QStringList& header, const QList<QStringList>& rows, const QList<bool>& right) {
    QList<int> widths;
    for (const QString& cell : header)
        widths << cell.size();
    for (const QStringList& row : rows)
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max<int>(widths[i], row[i].size());
    auto line = [&](const QStringList& cells) {
        QStringList padded;
        for (int i = 0; i < cells.size(); ++i)
            padded << (right.value(i) ? cells[i].rightJustified(widths[i]) : cells[i].leftJustified(widths[i]));
        QString text = QStringLiteral("  ") + padded.join(QLatin1Char(' '));
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    QStringList out{line(header)};
    QString rule;
    for (int w : widths)
        rule += QString(w, QLatin1Char('-')) + QLatin1Char(' ');
    out << QStringLiteral("  ") + rule.trimmed();
    for (const QStringList& row : rows)
        out << line(row);
    return out;
}

// Once OutputFile has claimed stdout, messages go to stderr instead, so they do not mix into data
// written to stdout.
void CliContext::Print(const QString& line) const {
    writeOut(stdoutTaken_ ? stderr : stdout, line + QLatin1Char('\n'));
}

void CliContext::PrintJson(const QJsonValue& value) const {
    QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    writeOut(stdoutTaken_ ? stderr : stdout, QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
}

// Returns the name unchanged and only records whether it is stdout; later Print and PrintJson
// calls depend on that record.
QString CliContext::OutputFile(const QString& fileName) {
    if (isStandardOutput(fileName)) stdoutTaken_ = true;
    return fileName;
}

// An explicit --config must read or the call fails. Without --config and without any folder
// option, the default configuration is chosen through PreselectedDBConfig. Without --config but
// with a folder option, the configuration stays default-constructed and only the given folders
// fill it.
TqxfPaths CliContext::ResolvePaths() const {
    const bool dirsGiven =
        !Options.CatalogDir.isEmpty() || !Options.ServerDir.isEmpty() || !Options.ReportDir.isEmpty();
    TqxfDBConfig config;
    if (!Options.Config.isEmpty()) {
        if (!ReadDBConfig(Options.Config, config))
            throw TqxfError(Format(QString::fromUtf8(kDBConfigOpenErrorText), Options.Config));
    } else if (!dirsGiven) {
        QString defaultConfig;
        const QStringList names = ListDBConfigs(&defaultConfig);
        if (names.isEmpty()) throw TqxfError(QString::fromUtf8(kNoDBConfigText));
        const QString name = names[PreselectedDBConfig(names, defaultConfig)];
        if (!ReadDBConfig(name, config)) throw TqxfError(Format(QString::fromUtf8(kDBConfigOpenErrorText), name));
    }
    // A folder given on the command line means the database file there, not a server.
    if (!Options.CatalogDir.isEmpty()) {
        config.CatalogDir = Options.CatalogDir;
        config.CatalogURL.clear();
    }
    if (!Options.ServerDir.isEmpty()) config.ServerDir = Options.ServerDir;
    if (!Options.ReportDir.isEmpty()) {
        // A folder given on the command line replaces the report URL, just as the catalog folder
        // replaces the catalog URL above.
        config.ReportDir = Options.ReportDir;
        config.ReportURL.clear();
    }
    return DBConfigPaths(config);
}

CliRegistrar::CliRegistrar(const char* name, const char* usage, const char* summary, CliHandler run) {
    // Appends in registration order; CliCommands returns a sorted copy and leaves this order
    // intact.
    registry().push_back(
        CliCommand{QString::fromUtf8(name), QString::fromUtf8(usage), QString::fromUtf8(summary), run});
}

std::vector<CliCommand> CliCommands() {
    std::vector<CliCommand> commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.Name < b.Name; });
    return commands;
}

// Picks the command whose whole name matches the longest prefix of the words, so "catalog impact"
// wins over a shorter "catalog". Among names of equal length, the first registered wins. consumed
// is 0 when nothing matches.
const CliCommand* FindCliCommand(const QStringList& words, int* consumed) {
    const CliCommand* best = nullptr;
    int bestWords = 0;
    for (const CliCommand& command : registry()) {
        const QStringList name = command.Name.split(QLatin1Char(' '));
        if (name.size() <= bestWords || name.size() > words.size()) continue;
        if (words.mid(0, name.size()) == name) {
            best = &command;
            bestWords = static_cast<int>(name.size());
        }
    }
    if (consumed) *consumed = bestWords;
    return best;
}

// The command list comes from CliCommands and is therefore sorted by name.
QString UsageText() {
    QString text = QString::fromUtf8(
        "Использование: quarnix-cli [общие параметры] КОМАНДА [параметры]\n"
        "\n"
        "Общие параметры (перед командой):\n"
        "  --config ИМЯ            конфигурация базы данных (иначе конфигурация по умолчанию)\n"
        "  --catalog-dir КАТАЛОГ   каталог справочника вместо каталога конфигурации\n"
        "  --server-dir КАТАЛОГ    каталог данных (заказы, реестр) вместо каталога конфигурации\n"
        "  --report-dir КАТАЛОГ    каталог шаблонов отчетов вместо каталога конфигурации\n"
        "  --yes                   отвечать OK на вопросы (по умолчанию Cancel)\n"
        "  --json                  вывод в формате JSON (можно указать и после команды)\n"
        "\n"
        "Команды:\n");
    for (const CliCommand& command : CliCommands()) {
        const QString call = command.Usage.isEmpty() ? command.Name : command.Name + QLatin1Char(' ') + command.Usage;
        text += QStringLiteral("  %1\n      %2\n").arg(call, command.Summary);
    }
    text += QString::fromUtf8("\nКод завершения: 0 выполнено, 1 ошибка (сообщение в stderr), 2 неверный вызов.\n");
    return text;
}

// arguments[0] is skipped. Global options are read up to the first non-option, and "-h", "--help"
// and "--version" stop that loop and become the commands "help" and "version". After the command
// words, "--json" anywhere before "--" sets Json. The "--" itself is still passed on, so CliArgs
// sees where options end. Usage errors print the usage text and give kExitUsage; other errors give
// kExitFailed.
int RunCli(const QStringList& arguments) {
    CliContext ctx;
    ConsoleMessageHandler console;
    ScopedMessageHandler scope(console);
    try {
        int i = 1;
        for (; i < arguments.size(); ++i) {
            const QString& arg = arguments[i];
            QString name, value;
            bool hasValue = false;
            if (arg == QLatin1String("-h"))
                name = QStringLiteral("--help");
            else if (!splitOption(arg, name, value, hasValue))
                break;
            if (name == QLatin1String("--config"))
                ctx.Options.Config = optionValue(arguments, i, name, hasValue, value);
            else if (name == QLatin1String("--catalog-dir"))
                ctx.Options.CatalogDir = optionValue(arguments, i, name, hasValue, value);
            else if (name == QLatin1String("--server-dir"))
                ctx.Options.ServerDir = optionValue(arguments, i, name, hasValue, value);
            else if (name == QLatin1String("--report-dir"))
                ctx.Options.ReportDir = optionValue(arguments, i, name, hasValue, value);
            else if (name == QLatin1String("--yes") && !hasValue)
                ctx.Options.Yes = true;
            else if (name == QLatin1String("--json") && !hasValue)
                ctx.Options.Json = true;
            else if (name == QLatin1String("--help") || name == QLatin1String("--version"))
                break;
            else
                throw CliUsageError(QStringLiteral("Неизвестный параметр %1").arg(arg));
        }
        QStringList words = arguments.mid(i);
        if (!words.isEmpty() && (words.front() == QLatin1String("--help") || words.front() == QLatin1String("-h")))
            words.front() = QStringLiteral("help");
        if (!words.isEmpty() && words.front() == QLatin1String("--version")) words.front() = QStringLiteral("version");
        if (words.isEmpty()) throw CliUsageError(QStringLiteral("Не указана команда"));
        int consumed = 0;
        const CliCommand* command = FindCliCommand(words, &consumed);
        if (!command) throw CliUsageError(QStringLiteral("Неизвестная команда %1").arg(words.front()));
        ctx.CommandName = command->Name;
        bool optionsEnded = false;  // after "--" a "--json" is an argument like any other
        for (const QString& arg : words.mid(consumed)) {
            if (arg == QLatin1String("--json") && !optionsEnded)
                ctx.Options.Json = true;
            else
                ctx.Args << arg;
            if (arg == QLatin1String("--")) optionsEnded = true;
        }
        // Set only after all options are read, because "--yes" may come anywhere among the global
        // options.
        console.setAnswerYes(ctx.Options.Yes);
        return command->Run(ctx);
    } catch (const CliUsageError& e) {
        writeOut(stderr, QStringLiteral("quarnix-cli: %1\n\n").arg(e.Message) + UsageText());
        return kExitUsage;
    } catch (const TqxfError& e) {
        ShowError(e.message());
        return kExitFailed;
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
        return kExitFailed;
    }
}

}  // namespace qx::cli
