// cli_order.cpp — quarnix-cli commands on order files: build from JSON, show, the material list (also
// as a workbook or CSV), reselect hardware, recalculate.
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <memory>

#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "construction/sketch.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
#include "documents/save_plan.h"
#include "reports/csv_file.h"
#include "reports/material_sheet.h"
#include "reports/xlsx_file.h"
#include "shell/setup.h"

namespace qx::cli {
namespace {

// "-o FILE" is the short form of "--output FILE" (up to "--").
CliArgs orderArgs(const CliContext& ctx, const QStringList& valueOptions, const QStringList& flags = {}) {
    // Only arguments before "--" are rewritten, so a positional "-o" after "--" stays positional.
    QStringList args = ctx.Args;
    for (QString& arg : args) {
        if (arg == QLatin1String("--")) break;
        // Only the exact word "-o" is rewritten; "-oFILE" and "-o=FILE" are not.
        if (arg == QLatin1String("-o")) arg = QStringLiteral("--output");
    }
    return CliArgs(args, valueOptions, flags);
}

// The catalog when the configuration has one, for names in the summary; its absence is no error.
std::unique_ptr<CommandSession> optionalEnvironment(const CliContext& ctx) {
    // Messages raised while the session opens are recorded by `quiet` for this scope rather than
    // shown, so a missing catalog prints nothing.
    RecordingMessageHandler quiet;
    ScopedMessageHandler scope(quiet);
    try {
        // Catalog::Required makes a missing catalog throw, and the catch turns that into nullptr,
        // which the summary treats as no catalog.
        return std::make_unique<CommandSession>(ctx, CommandSession::Catalog::Required);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The lock of the order file a command writes, taken before the file is read: a file open on
// another workstation is refused ("Заказ открыт на другом рабочем месте: …", exit 1) unless --force.
// A device, a pipe or the standard output is written directly and has no lock.
std::unique_ptr<TqxfDocumentLock> lockForWrite(const CliArgs& args, const QString& fileName) {
    // "-" and an existing file that IsReplaceableFile rejects (the device, pipe and stdout cases)
    // are written without a lock; a file that does not exist yet is locked.
    if (fileName == QLatin1String("-") || (QFileInfo::exists(fileName) && !IsReplaceableFile(fileName))) return nullptr;
    // The lock is returned to the command and held until its save completes.
    auto lock = std::make_unique<TqxfDocumentLock>(fileName, TDocumentKind::Order);
    // --force is passed on so a lock held by another workstation can be taken over.
    lock->AcquireForWrite(args.Has(QStringLiteral("--force")));
    return lock;
}

// Writes the order to the command's output. A file the command holds the lock of is checked first,
// as a window's save is: the lock must still be the command's own and a file it read and rewrites
// must still be the one it read; otherwise nothing is written and the command fails.
bool saveOrderOutput(TqxfOrder& order, const QString& output, const TqxfDocumentLock* lock,
                     const std::optional<TDocumentFileStamp>& read = std::nullopt) {
    // The save plan is consulted only while the lock is held; without a lock the order is written
    // directly.
    if (lock && lock->IsLocked()) {
        TSaveRequest request;
        request.Kind = TDocumentKind::Order;
        // An empty number is sent as "-".
        request.No = order.No.isEmpty() ? QStringLiteral("-") : order.No;  // the tool saves orders without a number
        // PrevNo equals No, so the plan sees no renumbering.
        request.PrevNo = request.No;
        request.CurrentFile = output;
        request.Untitled = false;
        request.Lock = lock;
        // Callers pass a stamp only when the output is the file they read, so only then can a
        // change since reading be detected.
        request.Loaded = read;
        const TSavePlan plan = PlanSave(request);
        // Only LockLost and FileChanged stop the save; every other Stop value goes on to
        // SaveToFile.
        if (plan.Stop == TSaveStop::LockLost || plan.Stop == TSaveStop::FileChanged)
            throw TqxfError(plan.StopText.section(QStringLiteral("\r\n"), 0, 0) +
                            QStringLiteral("\r\nЗаказ не сохранен."));
    }
    return order.SaveToFile(output);
}

// Loads the order file; the older-stamp question is answered by --yes. False after the reader's
// own message.
bool loadOrder(TqxfOrder& order, const QString& fileName) {
    // The converted flag is filled by the reader and ignored here.
    bool converted = false;
    return order.LoadFromFile(fileName, &converted);
}

// Money uses MoneyToText for JSON, while the text output uses MoneyToDisplay.
QJsonObject totalsJson(const TqxfOrder& order, const QString& fileName) {
    return QJsonObject{{"File", fileName},
                       {"No", order.No},
                       {"Positions", order.Count()},
                       {"OrderSum", MoneyToText(order.OrderSum())},
                       {"OrderNDS", MoneyToText(order.OrderNDS())},
                       {"OrderTotal", MoneyToText(order.OrderTotal())}};
}

// This always returns kExitDone, so callers can return its result directly.
int reportSaved(const CliContext& ctx, const TqxfOrder& order, const QString& fileName) {
    if (ctx.Options.Json)
        ctx.PrintJson(totalsJson(order, fileName));
    else
        ctx.Print(QString::fromUtf8("Заказ № %1 сохранен: %2 (позиций: %3, итого: %4)")
                      .arg(order.No, fileName)
                      .arg(order.Count())
                      .arg(MoneyToDisplay(order.OrderTotal())));
    return kExitDone;
}

// --- The readable summary ---

// A quantity as the summary shows it: at most three decimals (millimetres of a length in metres).
QString numberText(float value) {
    // Traced cases: 1.25 gives "1.250", then "1.25", then "1,25"; 2.0 gives "2.000", then "2.",
    // then "2"; -0.0001 gives "-0.000", then "-0", then "0".
    QString text = QString::number(static_cast<double>(value), 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    // The decimal point becomes a comma only after trimming, so the zero-stripping above works on
    // the point form.
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// withCatalog is false when no catalog session exists; currency and article names are then left
// blank.
QStringList orderSummary(const TqxfOrder& order, const QString& fileName, bool withCatalog) {
    auto money = [](Money m) { return MoneyToDisplay(m); };
    QStringList out;
    out << QString::fromUtf8("Заказ № %1 от %2").arg(order.No, FormatShortDate(order.RegDate));
    out << QString::fromUtf8("Файл: %1 (версия формата %2)").arg(fileName, order.Version);
    // A header field with an empty value gets no line at all.
    auto field = [&](const char* caption, const QString& value) {
        if (!value.isEmpty()) out << QString::fromUtf8(caption) + QStringLiteral(": ") + value;
    };
    field("Служебный №", order.AltNo);
    field("Заказчик", order.Customer);
    field("Наименование объекта", order.ObjectName);
    field("Адрес объекта", order.Address);
    field("Контактный телефон", order.Phone);
    field("Метка", order.Remark);
    // The currency name is looked up only with a catalog; without one, only the code in brackets
    // is shown.
    const QString currencyName = withCatalog ? GetCurrencyName(order.Currency) : QString();
    // With currency code 3, a name N and a 20 % tax, the line reads "Валюта: N [3], ставка НДС: 20
    // %", with the total-tax note appended only when TotalNDS is set.
    out << QString::fromUtf8("Валюта: %1[%2], ставка НДС: %3%4")
               .arg(currencyName.isEmpty() ? QString() : currencyName + QLatin1Char(' '))
               .arg(order.Currency)
               .arg(numberText(order.NDSTax) + QStringLiteral(" %"))
               .arg(order.TotalNDS ? QString::fromUtf8(" (начисляется на итог)") : QString());
    for (const QString& note : order.Notes)
        out << QString::fromUtf8("Примечание: ") + note;

    // An empty string gives a blank line before the positions heading.
    out << QString() << QString::fromUtf8("Позиции (%1):").arg(order.Count());
    QList<QStringList> rows;
    for (int i = 0; i < order.Count(); ++i) {
        const TqxfConstruction& p = *order.Positions(i);
        // The width and height start at 0 and are filled by GetSize.
        int32_t w = 0, h = 0;
        p.GetSize(w, h);
        // A checked position is marked "+", and an unchecked one "-".
        rows << QStringList{p.Checked ? QStringLiteral("+") : QStringLiteral("-"),
                            p.PosNo,
                            p.PosName,
                            QString::number(p.Quantity),
                            QStringLiteral("%1 x %2").arg(w).arg(h),
                            money(p.Price),
                            money(p.TotalPrice())};
    }
    // The quantity, size, price and sum columns are right-aligned.
    out << TableLines({"", "№", "Наименование", "Кол-во", "Размер, мм", "Цена", "Сумма"}, rows,
                      {false, false, false, true, true, true, true});

    TqxfMatList materials;
    // The material list is filled by the order itself.
    order.CollectOrderMaterials(&materials);
    out << QString() << QString::fromUtf8("Материалы заказа (%1):").arg(materials.size());
    rows.clear();
    for (const auto& line : materials)
        rows << QStringList{line->ID, withCatalog ? GetArticleName(line->ID, true) : QString(),
                            numberText(line->Number), money(line->ListPrice), money(line->Cost)};
    out << TableLines({"Артикул", "Наименование", "Кол-во", "Цена", "Сумма"}, rows, {false, false, true, true, true});

    out << QString();
    // The totals use the same display money format as the table cells.
    out << QString::fromUtf8("Итого: %1").arg(money(order.OrderSum()));
    out << QString::fromUtf8("НДС: %1").arg(money(order.OrderNDS()));
    out << QString::fromUtf8("Всего: %1").arg(money(order.OrderTotal()));
    return out;
}

QX_CLI_COMMAND(BuildOrder, "order build", "SPEC.json -o ORDER.qfo370 [--force]",
               "создает заказ по описанию JSON (шапка, курсы, позиции с размерами и фурнитурой створок) и "
               "сохраняет его; файл, открытый на другом рабочем месте, заменяется только с --force") {
    // "-o" is accepted as --output; --force is passed on to the lock.
    const CliArgs args = orderArgs(ctx, {"--output"}, {"--force"});
    args.ExpectPositional(1, QString::fromUtf8("файл описания заказа"));
    // The output is noted before anything else, so "-" sends every later message to stderr.
    const QString output = ctx.OutputFile(args.Required(QStringLiteral("--output")));
    // The lock is taken before the spec is read or the catalog opened, so a refused lock fails
    // before any work is done.
    const auto lock = lockForWrite(args, output);
    const QJsonObject spec = ReadOrderSpecFile(args.Positional().front());

    // The catalog and the shared data folder are required before the order is built.
    CommandSession environment(ctx, CommandSession::Catalog::Required);
    RequireSharedFolder(Paths());
    TqxfOrder order;
    BuildOrderFromSpec(order, spec);
    // No read stamp is passed: the order is built, not read from the output, so only the lock is
    // checked.
    if (!saveOrderOutput(order, output, lock.get())) return kExitFailed;
    return reportSaved(ctx, order, output);
}

QX_CLI_COMMAND(ShowOrder, "order show", "FILE [--json]",
               "заказ целиком: шапка, курсы, позиции со створками, комплектами и материалами, итоги") {
    const CliArgs args = orderArgs(ctx, {});
    args.ExpectPositional(1, QString::fromUtf8("файл заказа"));
    const QString fileName = args.Positional().front();
    TqxfOrder order;
    // The order is loaded without a catalog session, so show works with no configuration.
    if (!loadOrder(order, fileName)) return kExitFailed;
    // The JSON form needs no catalog and returns before one is attempted.
    if (ctx.Options.Json) {
        ctx.PrintJson(OrderToJson(order));
        return kExitDone;
    }
    // A missing catalog only blanks names in the summary; it is not an error.
    const std::unique_ptr<CommandSession> environment = optionalEnvironment(ctx);
    for (const QString& line : orderSummary(order, fileName, environment != nullptr))
        ctx.Print(line);
    return kExitDone;
}

QX_CLI_COMMAND(OrderMaterials, "order materials", "FILE [--xlsx OUT.xlsx] [--csv OUT.csv] [--json]",
               "материалы включенных позиций, как их показывает окно заказа на странице «Материалы»; --xlsx, --csv: "
               "записывает их в книгу Excel или CSV") {
    const CliArgs args = orderArgs(ctx, {"--xlsx", "--csv"});
    args.ExpectPositional(1, QString::fromUtf8("файл заказа"));
    const QString fileName = args.Positional().front();
    // Each requested file is noted as an output, so either one being the standard output sends the
    // printed lines to stderr.
    const QString xlsx =
        args.Has(QStringLiteral("--xlsx")) ? ctx.OutputFile(args.Required(QStringLiteral("--xlsx"))) : QString();
    const QString csv =
        args.Has(QStringLiteral("--csv")) ? ctx.OutputFile(args.Required(QStringLiteral("--csv"))) : QString();
    // Unlike order show, the material sheet requires the catalog.
    CommandSession environment(ctx, CommandSession::Catalog::Required);
    TqxfOrder order;
    if (!loadOrder(order, fileName)) return kExitFailed;
    const TSheet sheet = OrderMaterialSheet(order);
    // Both files are written before anything is printed.
    if (!xlsx.isEmpty()) WriteXlsxFile({sheet}, xlsx);
    if (!csv.isEmpty()) WriteCsvFiles({sheet}, csv);
    if (ctx.Options.Json) {
        QJsonArray rows;
        // The header rows are skipped; the keys come from row 0's captions, and number cells are
        // emitted as plain numbers.
        for (size_t r = size_t(sheet.HeaderRows); r < sheet.Rows.size(); ++r) {
            QJsonObject row;
            for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
                const TSheetCell& cell = sheet.Rows[r][c];
                const QString key = sheet.Rows[0][c].Text;
                row.insert(key, cell.CellKind == TSheetCell::Kind::Number ? QJsonValue(cell.PlainNumber())
                                                                          : QJsonValue(cell.Text));
            }
            rows.append(row);
        }
        ctx.PrintJson(QJsonObject{{"No", order.No}, {"Materials", rows}});
        return kExitDone;
    }
    QStringList written;
    for (const QString& file : {xlsx, csv})
        if (!file.isEmpty()) written << file;
    if (!written.isEmpty()) {
        // The row count excludes the header rows, matching the data rows written.
        ctx.Print(Format("Материалы заказа № %s: %d строк -> %s", order.No,
                         static_cast<int>(sheet.Rows.size()) - sheet.HeaderRows, written.join(", ")));
        return kExitDone;
    }
    // With no output file and no JSON, the sheet is printed as a text table.
    QList<QStringList> rows;
    for (size_t r = size_t(sheet.HeaderRows); r < sheet.Rows.size(); ++r) {
        QStringList row;
        for (const TSheetCell& cell : sheet.Rows[r])
            row << cell.Text;
        rows << row;
    }
    QStringList header;
    QList<bool> right;
    for (const TSheetCell& cell : sheet.Rows[0]) {
        // header.size() is read before the caption is appended, so with seven captions columns 0–4
        // are left-aligned and 5–6 right-aligned.
        right << (header.size() >= 5);  // the quantity, the price and the sum
        header << cell.Text;
    }
    for (const QString& line : TableLines(header, rows, right))
        ctx.Print(line);
    return kExitDone;
}

QX_CLI_COMMAND(ReselectOrder, "order reselect", "FILE [-o OUT] [--force]",
               "подбирает фурнитуру всех створок заново по текущему справочнику и пересчитывает цены; файл, "
               "открытый на другом рабочем месте, переписывается только с --force") {
    const CliArgs args = orderArgs(ctx, {"--output"}, {"--force"});
    args.ExpectPositional(1, QString::fromUtf8("файл заказа"));
    const QString fileName = args.Positional().front();
    // Without -o, the order file is rewritten in place.
    const QString output =
        ctx.OutputFile(args.Has(QStringLiteral("--output")) ? args.Required(QStringLiteral("--output")) : fileName);
    // The output is locked before the session opens and before the file is read.
    const auto lock = lockForWrite(args, output);
    CommandSession environment(ctx, CommandSession::Catalog::Required);
    TqxfOrder order;
    // The stamp is taken before loading, and only when rewriting the input, so the save can see
    // whether the file changed meanwhile.
    const std::optional<TDocumentFileStamp> read =
        output == fileName ? std::optional<TDocumentFileStamp>(TDocumentFileStamp::Of(fileName)) : std::nullopt;
    if (!loadOrder(order, fileName)) return kExitFailed;
    // A failed reselection ends with status 1, and nothing is written.
    if (!order.ReselectHardware()) return kExitFailed;
    if (!saveOrderOutput(order, output, lock.get(), read)) return kExitFailed;
    return reportSaved(ctx, order, output);
}

QX_CLI_COMMAND(RecalcOrder, "order recalc", "FILE [-o OUT] [--current-rates] [--rate ID=КУРС ...] [--force]",
               "пересчитывает цены включенных позиций в валюте и по курсам заказа (--current-rates: взять "
               "текущие курсы справочника, --rate: задать курс валюты заказа); файл, открытый на другом "
               "рабочем месте, переписывается только с --force") {
    const CliArgs args = orderArgs(ctx, {"--output", "--rate"}, {"--current-rates", "--force"});
    args.ExpectPositional(1, QString::fromUtf8("файл заказа"));
    const QString fileName = args.Positional().front();
    // Without -o, the order file is rewritten in place.
    const QString output =
        ctx.OutputFile(args.Has(QStringLiteral("--output")) ? args.Required(QStringLiteral("--output")) : fileName);
    // Every --rate, in the order given.
    QList<TqxfCurrencyItem> rates;
    // The raw arguments are scanned for both "--rate V" and "--rate=V", keeping their order.
    for (int i = 0; i < ctx.Args.size(); ++i) {
        QString value;
        if (ctx.Args[i] == QLatin1String("--rate") && i + 1 < ctx.Args.size())
            value = ctx.Args[++i];
        else if (ctx.Args[i].startsWith(QLatin1String("--rate=")))
            value = ctx.Args[i].mid(7);
        else
            continue;
        // "3=92,5" gives ID 3 and rate 92.5, with the comma accepted as decimal separator;
        // "3=1=2", a missing part, or a negative rate is wrong usage, while zero is accepted.
        const QStringList parts = value.split(QLatin1Char('='));
        bool idOk = false, rateOk = false;
        const int id = parts.value(0).trimmed().toInt(&idOk);
        const float rate = parts.value(1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toFloat(&rateOk);
        if (parts.size() != 2 || !idOk || !rateOk || rate < 0)
            throw CliUsageError(QString::fromUtf8("Неверный курс %1: ожидается ID=КУРС").arg(value));
        rates.append(TqxfCurrencyItem{id, rate});
    }

    // The lock is taken only after every --rate has been checked, so a usage error never locks the
    // file.
    const auto lock = lockForWrite(args, output);
    CommandSession environment(ctx, CommandSession::Catalog::Required);
    TqxfOrder order;
    const std::optional<TDocumentFileStamp> read =
        output == fileName ? std::optional<TDocumentFileStamp>(TDocumentFileStamp::Of(fileName)) : std::nullopt;
    if (!loadOrder(order, fileName)) return kExitFailed;
    // --current-rates replaces the order's rates first, so any --rate then overrides single
    // currencies.
    if (args.Has(QStringLiteral("--current-rates"))) LoadRates(order.Currencies);
    for (const TqxfCurrencyItem& rate : rates) {
        // Each --rate must name a currency already in the order's rate list.
        auto found = std::find_if(order.Currencies.begin(), order.Currencies.end(),
                                  [&](const TqxfCurrencyItem& item) { return item.ID == rate.ID; });
        if (found == order.Currencies.end()) throw TqxfError(Format("В курсах заказа нет валюты [%d]!", rate.ID));
        // A repeated ID takes the last --rate given for it.
        found->Rate = rate.Rate;
    }
    // Prices are recalculated only after all rates are set, and a failure writes nothing.
    if (!order.Recalculate()) return kExitFailed;
    if (!saveOrderOutput(order, output, lock.get(), read)) return kExitFailed;
    return reportSaved(ctx, order, output);
}

QX_CLI_COMMAND(SketchOrder, "order sketch", "FILE --pos POSNO --png OUT.png [--width 800 --height 600]",
               "рисует эскиз позиции с размерными линиями в файл PNG") {
    const CliArgs args = orderArgs(ctx, {"--pos", "--png", "--width", "--height"});
    args.ExpectPositional(1, QString::fromUtf8("файл заказа"));
    const QString fileName = args.Positional().front();
    const QString posNo = args.Required(QStringLiteral("--pos"));
    const QString png = ctx.OutputFile(args.Required(QStringLiteral("--png")));
    // An absent option yields the default; a present one must be an integer from 50 to 10000, else
    // it is wrong usage.
    auto sizeOption = [&](const char* option, int fallback) {
        if (!args.Has(QString::fromLatin1(option))) return fallback;
        bool ok = false;
        const int value = args.Required(QString::fromLatin1(option)).toInt(&ok);
        if (!ok || value < 50 || value > 10000)
            throw CliUsageError(
                QString::fromUtf8("%1: ожидается число от 50 до 10000").arg(QString::fromLatin1(option)));
        return value;
    };
    // The default sketch size is 800 x 600.
    const QSize size(sizeOption("--width", 800), sizeOption("--height", 600));
    TqxfOrder order;
    // No session is opened, so the sketch needs no catalog.
    if (!loadOrder(order, fileName)) return kExitFailed;
    // The position is looked up by its number.
    const TqxfConstruction* position = order.FindPosition(posNo);
    if (!position) throw TqxfError(Format("В заказе нет позиции [%s]!", posNo));
    const QImage image = RenderSketch(*position, size);
    // A null image means the position has no size to draw.
    if (image.isNull()) throw TqxfError(Format("Позиция [%s] не имеет размеров: эскиз не построен!", posNo));
    // The PNG is encoded in memory first, so a failed encoding leaves the output file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw TqxfError(Format("Ошибка записи файла эскиза [%s]!", png));
    // Only fully encoded bytes reach the file.
    WriteWholeFile(png, bytes);
    // The printed line is the output path, which goes to stderr when the PNG itself goes to the
    // standard output.
    ctx.Print(png);
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
