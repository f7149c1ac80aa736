// make_seeds.cpp — writes the seed corpora of the fuzz targets from the demo data: the demo orders
// saved in the current layout and in the layouts of every older stamp, a selection, their nested
// images, the demo settings file, filters and formulas of the demo catalog, the demo templates, the
// order descriptions and Paradox tables of demo catalog tables. Usage: quarnix-fuzz-seeds CORPUS_DIR
// (existing seed files of the same names are replaced).
extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>

#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/demo_catalog.h"
#include "common/codec.h"
#include "common/spec_stream.h"
#include "construction/construction.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
#include "documents/order_selection.h"
#include "harness/fuzz_world.h"
#include "reports/demo_reports.h"
#include "selection/article_resolution.h"
#include "shell/paths.h"

using namespace qx;

namespace {

// Root of the corpus tree; main sets it from the command line before any seed function runs, and
// every seed path is built under it.
QDir corpus;

// Puts the seed at CORPUS/target/seeds/name, creating the directories and truncating an existing
// file; a failed open or a short write prints the file name and ends the program with status 1, so
// a run never finishes with a seed half written.
void writeSeed(const char* target, const QString& name, const QByteArray& bytes) {
    const QString dir = corpus.filePath(QStringLiteral("%1/seeds").arg(QString::fromLatin1(target)));
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// --- Images in the layouts of older stamps ---

bool atLeast(const QString& stamp, const char* reference) {
    // Each legacy writer gates a field on this: a field comes in only when the stamp is at least
    // the reference date, as VersionAtLeast judges it; a stamp equal to the reference carries the
    // field.
    return VersionAtLeast(stamp, QString::fromLatin1(reference));
}

// Writes a hardware kit field by field in the order an older layout used, instead of through the
// kit's own SaveToStream, so the item fields can be left out for stamps that predate them.
void writeLegacyKit(TSpecStream& s, const TqxfFurnComp& kit, const QString& stamp) {
    for (const QString* text : {&kit.FurnSys, &kit.ProfSys, &kit.Color, &kit.ComplectID, &kit.HingeID, &kit.HandleID})
        WriteText(s, *text);
    WriteInt(s, kit.HandleHeight);
    WriteBool(s, kit.UserHandleHeight);
    for (const QString* text : {&kit.LockID, &kit.CylinderID, &kit.DriveID, &kit.LatchID})
        WriteText(s, *text);
    for (int32_t v : {kit.ComplectImage, kit.HandleImage, kit.HingeImage, kit.DriveImage, kit.ReservedImage,
                      kit.HandleColor, kit.HingeColor, kit.DriveColor, kit.ReservedColor})
        WriteInt(s, v);
    WriteLines(s, kit.Props);
    WriteLines(s, kit.DopComplects);
    // The item count goes before the items; each item then grows with the stamp: Origin from
    // 06.10.2015, Note from 03.03.2019, and the four integers plus ComplectID from 26.12.2019.
    WriteInt(s, kit.ItemCount());
    for (const auto& item : kit.Items) {
        WriteText(s, item->Article);
        WriteReal(s, item->Length);
        WriteInt(s, item->Count);
        if (atLeast(stamp, "06.10.2015")) WriteText(s, item->Origin);
        if (atLeast(stamp, "03.03.2019")) WriteText(s, item->Note);
        if (atLeast(stamp, "26.12.2019")) {
            for (int32_t v : {item->SideNo, item->Reserved1, item->Reserved2, item->Reserved3})
                WriteInt(s, v);
            WriteText(s, item->ComplectID);
        }
    }
}

// A sash in the old layout: corner points, then per side two radii and a centre as reals with the
// opening, handle and drive flags, then the Dorn value, the kit behind a presence flag, and the
// material list.
void writeLegacySash(TSpecStream& s, const TqxfFlugel& flugel, const QString& stamp) {
    // Corners and sides as every stamp has them.
    WriteInt(s, flugel.PointCount());
    for (const auto& p : flugel.Points) {
        WriteInt(s, p->X);
        WriteInt(s, p->Y);
    }
    WriteInt(s, flugel.LineCount());
    for (const auto& line : flugel.Lines) {
        for (double v : {double(line->R1), double(line->R2), double(line->Center.X), double(line->Center.Y)})
            WriteReal(s, v);
        WriteBool(s, line->Opening);
        WriteInt(s, line->RotSide);
        WriteBool(s, line->Handled);
        WriteBool(s, line->Banded);
        WriteBool(s, line->Drived);
        WriteInt(s, line->HandleHeight);
        WriteInt(s, line->HandlePoint.X);
        WriteInt(s, line->HandlePoint.Y);
    }
    // The Dorn value moved at 23.07.2019: from then on each sash writes its own, while older
    // stamps write Flugel1's value once in the position header (see writeLegacyPosition).
    if (atLeast(stamp, "23.07.2019")) WriteInt(s, flugel.Dorn);
    // A false flag alone stands for a sash without a kit; writeLegacyKit is called only when the
    // flag was true.
    WriteBool(s, flugel.FurnComp != nullptr);
    if (flugel.FurnComp) writeLegacyKit(s, *flugel.FurnComp, stamp);
    WriteInt(s, static_cast<int32_t>(flugel.MatList.size()));
    // Material lines use their own SaveToStream whatever the stamp, so only the count and the
    // lines' own layout make up this part.
    for (const auto& line : flugel.MatList)
        line->SaveToStream(s);
}

// Precondition: both Flugel1 and Flugel2 are dereferenced without a check, so the position must
// have both sashes.
void writeLegacyPosition(TSpecStream& s, const TqxfConstruction& p, const QString& stamp) {
    WriteBool(s, p.Checked);
    WriteText(s, p.PosNo);
    WriteText(s, p.PosName);
    WriteInt(s, p.Quantity);
    WriteByte(s, p.ObjType);
    WriteText(s, p.FurnSys);
    WriteText(s, p.ProfSys);
    WriteText(s, p.FurnColor);
    // Stamps before 10.12.2009 carry two extra fixed texts at this point; a reader of that layout
    // expects them between FurnColor and Falz.
    if (!atLeast(stamp, "10.12.2009")) {
        WriteText(s, QStringLiteral("Створка"));
        WriteText(s, QStringLiteral("Рама"));
    }
    WriteInt(s, p.Falz);
    if (!atLeast(stamp, "23.07.2019")) WriteInt(s, p.Flugel1->Dorn);
    WriteInt(s, p.StulpType);
    WriteReal(s, p.ProfWidth);
    WriteReal(s, p.ProfThickness);
    WriteInt(s, p.OpenType);
    WriteCurrency(s, p.Price);
    WriteLines(s, p.Notes);
    WriteByte(s, p.FlugelMode);
    writeLegacySash(s, *p.Flugel1, stamp);
    writeLegacySash(s, *p.Flugel2, stamp);
}

// The order's image as a version of that stamp wrote it: the header by the order file's own writer
// (which follows the stamp), the positions in their layout of the stamp.
QByteArray legacyOrderImage(TqxfOrder& order, const QString& stamp) {
    // The real count is kept because the positions are taken out next and order.Count() drops to
    // 0.
    const int count = order.Count();
    std::vector<std::unique_ptr<TqxfConstruction>> positions;
    // Always taking index 0 empties the order while keeping the positions in their original
    // sequence in the vector.
    while (order.Count() > 0)
        positions.push_back(order.TakePosition(0));
    order.Version = stamp;
    TSpecStream s;
    // With no positions the header writer ends the image with a 16-byte count record holding 0;
    // the header follows the stamp set just above.
    SaveOrderToStream(order, s);  // ends with the position count 0
    // Stepping back one 16-byte record overwrites that zero count with the kept count, and the
    // legacy positions are then appended after it.
    s.SetPosition(s.Size() - 16);
    WriteInt(s, count);
    for (auto& position : positions) {
        writeLegacyPosition(s, *position, stamp);
        // Each position is handed back after it is written, so the caller's order has all its
        // positions again, in the same sequence, once the function returns.
        order.AddPosition(std::move(position));
    }
    // The order leaves with the current stamp again, as orderSeeds expects for the next stamp in
    // its loop.
    order.Version = kCurrentStamp;
    return s.Data();
}

// An unreadable or missing file yields an empty array, so the seed is written empty rather than
// the run failing.
QByteArray imageFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One legacy order seed per entry: five stamps give five extra files for the chosen order.
const char* const kLegacyStamps[] = {"01.06.2009", "10.12.2009", "06.10.2015", "03.03.2019", "23.07.2019"};

// Every demo order is built from its JSON description and saved through SaveToFile, so its seed
// holds exactly the bytes a normal save writes; a failed save ends the program with status 1.
void orderSeeds() {
    const QDir scratch(fuzz::FuzzWorld::Current().ScratchDir());
    for (const auto& [name, json] : DemoOrderFiles()) {
        TqxfOrder order;
        BuildOrderFromSpec(order, ParseOrderSpec(json));
        const QString base = QFileInfo(name).completeBaseName();
        const QString file = scratch.filePath(base + kOrderFileExtension);
        if (!order.SaveToFile(file)) std::exit(1);
        writeSeed("order_image", base + kOrderFileExtension, imageFile(file));
        // Only orders whose file name begins with 02 also get the older layouts and the newer
        // stamp, keeping the corpus small.
        if (!base.startsWith(QLatin1String("02"))) continue;
        // One order in every older layout, and one from a newer version.
        for (const char* stamp : kLegacyStamps)
            writeSeed("order_image", base + QStringLiteral("-%1.qfo").arg(QString::fromLatin1(stamp)),
                      legacyOrderImage(order, QString::fromLatin1(stamp)));
        // Stamped later than every legacy stamp but saved in the current layout, this seed covers
        // the branch for a file that comes from a newer version.
        order.Version = QStringLiteral("01.01.2020");
        TSpecStream newer;
        SaveOrderToStream(order, newer);
        writeSeed("order_image", base + QStringLiteral("-newer.qfo370"), newer.Data());
    }
}

// Byte 0 the stamp (construction_image's table), byte 1 the image kind, then the image.
void constructionSeeds() {
    // The stamp byte indexes this table; the images written by SaveToStream are tagged with index
    // 6, the table's last entry, while indexes 0 to 5 go with the legacy position images.
    const TqxfOrder& order = fuzz::FuzzWorld::Current().DemoOrder();
    const char* const stamps[] = {"01.06.2009", "10.12.2009", "06.10.2015", "01.01.2019",
                                  "03.03.2019", "23.07.2019", "26.12.2019"};
    auto seed = [](int stamp, int kind, const TSpecStream& image, const QString& name) {
        QByteArray bytes;
        bytes.append(char(stamp)).append(char(kind)).append(image.Data());
        writeSeed("construction_image", name, bytes);
    };
    // Every third position (0, 3, 6, …) gives a position seed, a seed for its first sash, and a
    // kit seed when that sash has a kit.
    for (int i = 0; i < order.Count(); i += 3) {
        const TqxfConstruction& position = *order.Positions(i);
        TSpecStream image;
        position.SaveToStream(image);
        seed(6, 0, image, QStringLiteral("position-%1").arg(i));
        TSpecStream sash;
        position.Flugel1->SaveToStream(sash);
        seed(6, 1, sash, QStringLiteral("sash-%1").arg(i));
        if (position.Flugel1->FurnComp) {
            TSpecStream kit;
            position.Flugel1->FurnComp->SaveToStream(kit);
            seed(6, 2, kit, QStringLiteral("kit-%1").arg(i));
        }
    }
    // The legacy images all come from the middle position: with 7 positions, 7 / 2 = 3, so
    // position 3; writeLegacyPosition needs both its sashes present.
    const TqxfConstruction& twoSashes = *order.Positions(order.Count() / 2);
    // Indexes 0 to 5 only, so six legacy position seeds, named after their stamps.
    for (int stamp = 0; stamp < 6; ++stamp) {
        TSpecStream image;
        writeLegacyPosition(image, twoSashes, QString::fromLatin1(stamps[stamp]));
        seed(stamp, 0, image, QStringLiteral("position-%1").arg(QString::fromLatin1(stamps[stamp])));
    }
}

// The selection is the world's shared object, which the report target also fills reports from, so
// its Version is set back to kSelectionStamp after the older image is written.
void selectionSeeds() {
    TqxfOrderSelection& selection = fuzz::FuzzWorld::Current().SmallSelection();
    const QString file = QDir(fuzz::FuzzWorld::Current().ScratchDir()).filePath(QStringLiteral("demo.qfs370"));
    if (!selection.SaveToFile(file)) std::exit(1);
    writeSeed("selection_image", QStringLiteral("demo.qfs370"), imageFile(file));
    selection.Version = QStringLiteral("01.01.2012");  // older: converted on load
    TSpecStream older;
    selection.SaveToStream(older);
    writeSeed("selection_image", QStringLiteral("demo-01.01.2012.qfs370"), older.Data());
    selection.Version = kSelectionStamp;
}

// The same settings in three encodings: plain UTF-8, Windows-1251 with CRLF line ends, and UTF-8
// behind the EF BB BF byte order mark.
void settingsSeeds() {
    const QByteArray utf8 = DemoSettingsFile();
    writeSeed("ini_file", QStringLiteral("demo-utf8.ini"), utf8);
    writeSeed("ini_file", QStringLiteral("demo-cp1251-crlf.ini"),
              ToCp1251(QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    writeSeed("ini_file", QStringLiteral("demo-bom.ini"), QByteArray("\xEF\xBB\xBF") + utf8);
}

// Five hand-written filters plus three built by BuildArticleFilter: one request with every element
// flag set, the same request with none, and a width rule for E150 taken as its colourless variant;
// the seeds are filter-0 to filter-7.
void filterSeeds() {
    QStringList filters = {QStringLiteral("ID >= 100 and ID <= 199"), QStringLiteral("ID <> 0"),
                           QStringLiteral("ID='W-TT-L'"), QStringLiteral("ID = 'E155' and Color = ''"),
                           QStringLiteral("(FFHMin <= 1210 or FFHMin = '') and \"Direct\" <> 2 and Price > 1.5")};
    TArticleRequest request;
    request.Element = QStringLiteral("E110");
    request.OwnerName = QStringLiteral("W-TT-L");
    request.KeeperSystem = QStringLiteral("P58");
    request.Direct = 1;
    request.StulpType = 301;
    request.ProfWidth = 58;
    request.Color = QStringLiteral("WH");
    request.Weight = 42.5;
    request.Params = TSashParams{58, 70, 12, 18, 9, 13.5f, 0};
    request.FFB = 65;
    request.FFH = 121;
    request.Condition = TRuleCondition::Height;
    TElementFlags all;
    all.HasFalzLuft = all.HasFalzSize = all.HasFalzPos = all.CheckWeight = all.HasDornMass = true;
    all.CheckThickness = all.CheckProfWidth = all.HasProfSys = all.CheckStulpType = all.CheckDirect = true;
    all.HasColor = true;
    filters << BuildArticleFilter(request, all).Filter << BuildArticleFilter(request, TElementFlags{}).Filter;
    request.Condition = TRuleCondition::Width;
    request.Element = QStringLiteral("E150");
    filters << BuildArticleFilter(request, all).ColorlessFilter;
    for (int i = 0; i < filters.size(); ++i)
        writeSeed("filter_expression", QStringLiteral("filter-%1").arg(i), filters[i].toUtf8());
}

// Each distinct non-empty LenFormula of the hardware rules table comes first, then two fixed
// formulas that exercise IIF, div, mod, string concatenation and a negative argument.
void expressionSeeds() {
    QStringList formulas;
    const CatalogTable& rules = DM().T_FrnSet;
    for (int row = 0; row < rules.RowCount(); ++row) {
        const QString formula = rules.Text(row, QStringLiteral("LenFormula"));
        if (!formula.isEmpty() && !formulas.contains(formula)) formulas << formula;
    }
    formulas << QStringLiteral("IIF(FFB > 800, FL(1) div 2, FG(2) mod 3) + Round(FFH / 3.5)")
             << QStringLiteral("not (FFB <= 0) and ('a' + 'b' = 'ab') or -FL(-1) <> 1e3");
    // The fields of the demo templates.
    static const QRegularExpression field(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    // The regular expression takes the text between a bracket pair with no brackets inside, so
    // [Order.No] gives Order.No; template fields stop being added once the list holds 60, but
    // table formulas never count against that cap.
    for (const TDemoReport& report : DemoReports()) {
        const QString html = QString::fromUtf8(imageFile(QDir(Paths().ReportDir).filePath(report.File)));
        for (auto it = field.globalMatch(html); it.hasNext();) {
            const QString text = it.next().captured(1);
            if (formulas.size() < 60 && !formulas.contains(text)) formulas << text;
        }
    }
    for (int i = 0; i < formulas.size(); ++i)
        writeSeed("expression", QStringLiteral("formula-%1").arg(i), formulas[i].toUtf8());
}

// Each demo template is copied byte for byte; one that cannot be read gives an empty seed.
void templateSeeds() {
    for (const TDemoReport& report : DemoReports())
        writeSeed("report_template", report.File, imageFile(QDir(Paths().ReportDir).filePath(report.File)));
}

void jsonSeeds() {
    for (const auto& [name, json] : DemoOrderFiles())
        writeSeed("order_json", name, json);
}

// A demo catalog table as a Paradox file: its text, integer and real columns (at most 8 rows), and
// a date, a logical and a BCD field that no column takes.
void paradoxSeed(const CatalogTable& table, int tableIndex) {
    // The static initialiser boots pxlib once in the process, however many tables are written.
    static const bool booted = (PX_boot(), true);
    (void)booted;
    const QString path = QDir(fuzz::FuzzWorld::Current().ScratchDir()).filePath(table.Name() + QStringLiteral(".DB"));
    QFile::remove(path);
    pxdoc_t* doc = PX_new();
    // At most 12 catalog columns: text maps to a 40-byte alpha field, integer to a 4-byte long,
    // anything else to an 8-byte number; three extra fields follow that no catalog column maps to.
    const int columns = std::min(table.ColumnCount(), 12);
    const int fieldCount = columns + 3;
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(fieldCount), "seed fields"));
    for (int c = 0; c < columns; ++c) {
        fields[c].px_fname = PX_strdup(doc, table.ColumnName(c).toLatin1().constData());
        fields[c].px_ftype = table.TypeOfColumn(c) == ColumnType::Text      ? pxfAlpha
                             : table.TypeOfColumn(c) == ColumnType::Integer ? pxfLong
                                                                            : pxfNumber;
        fields[c].px_flen = fields[c].px_ftype == pxfAlpha ? 40 : fields[c].px_ftype == pxfLong ? 4 : 8;
        fields[c].px_fdc = 0;
    }
    const struct {
        const char* Name;
        char Type;
        int Length;
    } extra[] = {{"Created", pxfDate, 4}, {"Active", pxfLogical, 1}, {"Amount", pxfBCD, 17}};
    for (int e = 0; e < 3; ++e) {
        pxfield_t& f = fields[columns + e];
        f.px_fname = PX_strdup(doc, extra[e].Name);
        f.px_ftype = extra[e].Type;
        f.px_flen = extra[e].Length;
        // Only the BCD field gets decimal places, two of them; the others get zero.
        f.px_fdc = extra[e].Type == pxfBCD ? 2 : 0;
    }
    if (PX_create_file(doc, fields, fieldCount, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        std::fprintf(stderr, "pxlib cannot create %s\n", qPrintable(path));
        std::exit(1);
    }
    // The encodings are set after the file is created and before any record is written, so UTF-8
    // column texts are stored as Windows-1251.
    PX_set_parameter(doc, "targetencoding", "CP1251");
    PX_set_inputencoding(doc, "UTF-8");
    std::vector<char> record(size_t(PX_get_recordsize(doc)));
    for (int row = 0; row < std::min(table.RowCount(), 8); ++row) {
        std::fill(record.begin(), record.end(), '\0');
        int offset = 0;
        // Fields lie one after another in the record, so the offset adds each field's length: with
        // two text columns and one integer column the date field starts at 84, the logical one at
        // 88 and the BCD at 89.
        for (int c = 0; c < fieldCount; ++c) {
            char* at = record.data() + offset;
            const pxfield_t& f = fields[c];
            // A null cell stays zero-filled; text is cut to one byte under the field length, 39
            // bytes of UTF-8.
            if (c < columns && !table.IsNull(row, c)) {
                if (f.px_ftype == pxfAlpha) {
                    QByteArray text = table.Text(row, c).toUtf8().left(f.px_flen - 1);
                    PX_put_data_alpha(doc, at, f.px_flen, text.data());
                } else if (f.px_ftype == pxfLong) {
                    PX_put_data_long(doc, at, f.px_flen, int(table.Int(row, c)));
                } else {
                    PX_put_data_double(doc, at, f.px_flen, table.Real(row, c));
                }
            } else if (c == columns) {
                // The date field gets a value that grows by one per row and the logical field
                // alternates 0 and 1; the BCD field is left zeroed.
                PX_put_data_long(doc, at, f.px_flen, 738000 + row);
            } else if (c == columns + 1) {
                PX_put_data_byte(doc, at, f.px_flen, char(row % 2));
            }
            offset += f.px_flen;
        }
        PX_put_record(doc, record.data());
    }
    PX_close(doc);
    PX_delete(doc);
    // The leading byte is the table's schema index, which the Paradox target takes modulo the
    // table count to choose which table the file stands for.
    QByteArray bytes(1, char(tableIndex));
    bytes += imageFile(path);
    writeSeed("paradox_import", table.Name() + QStringLiteral(".DB"), bytes);
}

void paradoxSeeds() {
    // The selector byte is the table's place in the catalog's schema, as paradox_import_fuzz.cpp reads it.
    const QString file = QDir(DM().CatalogDir()).filePath(DatabaseFileName(DatabaseKind::Catalog));
    const std::vector<TTableInfo> schema = ListTables(file);
    // Only these three tables get seeds, each tagged with its index in ListTables' order; a table
    // absent from the schema gets none.
    for (const CatalogTable* table : {&DM().T_Catalog, &DM().T_Currency, &DM().T_FrnSide})
        for (size_t i = 0; i < schema.size(); ++i)
            if (schema[i].Name == table->Name()) paradoxSeed(*table, int(i));
}

// Steps (as spec_stream_fuzz.cpp numbers them) that read an order's header, then the header.
void streamSeeds() {
    // The first 600 bytes of the demo order file form the stream for the step codes below.
    const QByteArray header = imageFile(fuzz::FuzzWorld::Current().DemoOrderFile()).left(600);
    QByteArray bytes;
    // Step codes as the spec stream target's Step enum numbers them: 0 text, 1 integer, 5 date, 6
    // boolean, 8 stamp.
    const char steps[] = {0, 8, 1, 1, 5, 5, 1, 0, 0, 0, 0, 0, 0, 0, 5, 6, 0};
    bytes.append(char(sizeof steps - 1)).append(steps, sizeof steps).append(header);
    writeSeed("spec_stream", QStringLiteral("order-header"), bytes);
    // Edge values for the decoder: a real near the top of the double range, the smallest raw
    // currency, lines with a carriage return and a Cyrillic letter, and a byte above 127.
    TSpecStream s;
    WriteReal(s, 1e300);
    WriteCurrency(s, Money::FromRaw(INT64_MIN));
    WriteLines(s, {QStringLiteral("a\r"), QStringLiteral("б")});
    WriteByte(s, 200);
    WriteInt(s, 3);
    WriteBool(s, true);
    const char mixed[] = {7, 3, 4, 7, 2, 9, 6, 3};
    writeSeed("spec_stream", QStringLiteral("mixed"), QByteArray(mixed, sizeof mixed) + s.Data());
}

}  // namespace

int main(int argc, char** argv) {
    // Anything other than exactly one argument prints usage and exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    // The offscreen platform has to be chosen before QGuiApplication is constructed, so seeds can
    // be written without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    corpus = QDir(QString::fromLocal8Bit(argv[1]));
    // The world must exist before the seed functions, which reach it through FuzzWorld::Current()
    // and the catalog through DM(); messages stays alive through all of them.
    fuzz::FuzzWorld world;
    fuzz::InputMessages messages;
    orderSeeds();
    constructionSeeds();
    selectionSeeds();
    settingsSeeds();
    filterSeeds();
    expressionSeeds();
    templateSeeds();
    jsonSeeds();
    paradoxSeeds();
    streamSeeds();
    return 0;
}
