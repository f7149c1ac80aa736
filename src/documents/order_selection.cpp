// order_selection.cpp — the selection's lines, their order files, materials, sorts and file image.
#include "documents/order_selection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <exception>

#include "catalog/pricing.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "construction/stream_counts.h"
#include "documents/image_file.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx {

namespace {

// The per-item sizes below are passed to ReadStreamCount together with the stream when a count is
// read. A line's image is 4 × 16 + 4 × 4 = 80 bytes.
constexpr int64_t kRecordBytes = 16;
constexpr int64_t kTextBytes = 4;  // an empty text: its length only
// A currency rate's image is 2 × 16 = 32 bytes.
constexpr int64_t kRateImage = 2 * kRecordBytes;
// A line: Checked, Width, Height, Quantity as records, four texts.
constexpr int64_t kLineImage = 4 * kRecordBytes + 4 * kTextBytes;

// Shown by LoadFromStream when the header does not match. It is also the fourth text handed to
// LoadImageFile.
const char* const kNotSelectionFileText = "Данный файл не является файлом Tarkon Dravento!";

// The texts LoadImageFile reports with: the general load failure, a truncated file with the byte
// count reached, the header expected, and the not-a-selection text.
const TImageFileTexts kSelectionFileTexts{"Ошибка загрузки выборки!\r\n(%s)",
                                          "Файл выборки \"%s\" поврежден: данные обрываются после %d байт!",
                                          kSelectionFileHeader, kNotSelectionFileText};

// The order file of a line as it lies on disk.
QString lineFilePath(const QString& orderFile) {
    // OrderFile is kept relative to the orders directory (AddOrderFile makes it so), so it is made
    // absolute against that directory before being resolved. Callers treat an empty result as a
    // missing file.
    return ResolveExistingPath(MakeAbsolutePath(Paths().OrdersDir, orderFile));
}

// Reads the order files of consecutive lines once: a line whose file is the previous line's
// reuses the order read for it.
class OrderFileReader {
public:
    // The order in the line's file; nullptr when the file is missing or did not load (the loader
    // has reported that). *fresh tells whether the file was read for this line.
    TqxfOrder* Read(const QString& orderFile, bool* fresh = nullptr) {
        const QString path = lineFilePath(orderFile);
        // started_ keeps the first call from matching the empty default path_. A repeated path
        // returns whatever was cached, including nullptr after a failed load, so a failing file is
        // not loaded or reported twice in a row.
        if (started_ && path == path_) {
            if (fresh) *fresh = false;
            return order_.get();
        }
        started_ = true;
        path_ = path;
        // The cache is dropped before loading, so a failure leaves nullptr cached for this path.
        order_.reset();
        if (fresh) *fresh = true;
        // A missing file is never handed to the loader, so it reports nothing.
        if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
        auto order = std::make_unique<TqxfOrder>();
        bool converted = false;
        // A half-read order is never used: its positions could be another file's.
        if (!LoadOrderFromFile(*order, path, converted)) return nullptr;
        order_ = std::move(order);
        return order_.get();
    }

private:
    // False until the first Read.
    bool started_ = false;
    // The resolved path of the last Read.
    QString path_;
    // The order loaded for path_, or null when it was missing or failed.
    std::unique_ptr<TqxfOrder> order_;
};

// Copies a position's display data into a line. The integer size becomes float. OrderNo, OrderFile
// and Checked are left to the caller.
void takePosition(TqxfOrderSelectionItem& line, const TqxfConstruction& position) {
    int32_t width = 0, height = 0;
    position.GetSize(width, height);
    line.PosNo = position.PosNo;
    line.Width = static_cast<float>(width);
    line.Height = static_cast<float>(height);
    line.Quantity = position.Quantity;
    line.PosName = position.PosName;
}

}  // namespace

// Changed is initialised from Created, so both hold the same instant; this relies on Created being
// declared before Changed.
TqxfOrderSelection::TqxfOrderSelection() : Created(Now()), Changed(Created), SelDate(Today()) {}

TqxfOrderSelection::~TqxfOrderSelection() {
    // The pricing context must not keep rates that no longer exist.
    TqxfSetup& setup = Setup();
    // Only a context pointing at this selection's own list is cleared. One set by another object
    // is left alone.
    if (setup.PriceCurrencies == &Currencies) setup.PriceCurrencies = nullptr;
}

// Header text, notes and lines are not touched; only currency, VAT, price group and rates are set.
void TqxfOrderSelection::InitNewSelection() {
    const TqxfSetup& setup = Setup();
    Currency = setup.CurCurrency;
    NDSTax = setup.NDSTax;
    PriceGroupNo = 0;
    LoadRates(Currencies);
}

TqxfOrderSelectionItem* TqxfOrderSelection::AddItem(std::unique_ptr<TqxfOrderSelectionItem> item) {
    // A null item appends nothing and returns nullptr.
    if (!item) return nullptr;
    item->Owner = this;
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TqxfOrderSelection::DeleteItem(int i) {
    // at() throws std::out_of_range for a bad index, so erase never receives an invalid iterator.
    items_.at(i);  // range check before anything changes
    items_.erase(items_.begin() + i);
}

void TqxfOrderSelection::MoveItem(int from, int to) {
    items_.at(from);
    to = std::clamp(to, 0, Count() - 1);
    std::unique_ptr<TqxfOrderSelectionItem> item = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

void TqxfOrderSelection::Clear() {
    items_.clear();
}

int TqxfOrderSelection::IncludedCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const auto& line) { return line->Checked; }));
}

// A linear search returning the first match. OrderFile is not compared, so positions of two files
// sharing an order number share lines.
int TqxfOrderSelection::FindLine(const QString& orderNo, const QString& posNo) const {
    for (int i = 0; i < Count(); ++i) {
        const TqxfOrderSelectionItem& line = *items_[i];
        if (line.OrderNo.compare(orderNo, Qt::CaseInsensitive) == 0 &&
            line.PosNo.compare(posNo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A relative name is resolved against the current directory, then stored relative to the orders
// directory.
bool TqxfOrderSelection::AddOrderFile(const QString& fileName, std::vector<int>* added, std::vector<int>* updated) {
    const QFileInfo info(fileName);
    const QString file = info.isRelative() ? info.absoluteFilePath() : fileName;
    TqxfOrder order;
    bool converted = false;
    // A failed load returns before any line changes.
    if (!LoadOrderFromFile(order, file, converted)) return false;
    const QString orderFile = MakeRelativePath(Paths().OrdersDir, file);
    for (int p = 0; p < order.Count(); ++p) {
        const TqxfConstruction& position = *order.Positions(p);
        // Lines appended earlier in this same loop are found too. Two positions with equal numbers
        // therefore become one line, listed once as added and once as updated.
        int index = FindLine(order.No, position.PosNo);
        if (index >= 0) {
            if (updated) updated->push_back(index);
        } else {
            // A new line starts Checked, as the item's default.
            AddItem(std::make_unique<TqxfOrderSelectionItem>());
            index = Count() - 1;
            if (added) added->push_back(index);
        }
        TqxfOrderSelectionItem& line = *items_[index];
        line.OrderNo = order.No;
        takePosition(line, position);
        // An existing line is repointed to this file, even if it came from another one.
        line.OrderFile = orderFile;
    }
    return true;
}

void TqxfOrderSelection::RefreshItems(bool takeChecks) {
    WaitCursorGuard cursor;
    // Consecutive lines of one file share a single load. A file whose lines are separated by other
    // files' lines is read again.
    OrderFileReader reader;
    for (const auto& line : items_) {
        TqxfOrder* order = reader.Read(line->OrderFile);
        if (!order) continue;
        const TqxfConstruction* position = order->FindPosition(line->PosNo);
        if (!position) continue;
        // Otherwise Checked keeps the selection's own choice.
        if (takeChecks) line->Checked = position->Checked;
        line->OrderNo = order->No;
        // The line shows the position's size as it is now (not a size of 0).
        takePosition(*line, *position);
    }
}

// Only the file's presence is checked. A file that exists but fails to load, or lacks the
// position, still gives an empty text.
QString TqxfOrderSelection::LineFault(const TqxfOrderSelectionItem& line) const {
    const QString file = MakeAbsolutePath(Paths().OrdersDir, line.OrderFile);
    if (QFileInfo(ResolveExistingPath(file)).isFile()) return QString();
    return Format("Файл заказа не найден: %s", QDir::toNativeSeparators(file));
}

QStringList TqxfOrderSelection::FaultyLines() const {
    QStringList faults;
    for (const auto& line : items_) {
        // Excluded lines are never reported, since print and export skip them anyway.
        if (!line->Checked) continue;
        const QString fault = LineFault(*line);
        if (!fault.isEmpty()) faults << Format("%s / %s: %s", line->OrderNo, line->PosNo, fault);
    }
    return faults;
}

QString TqxfOrderSelection::OrderNoList() const {
    OrderFileReader reader;
    QSet<QString> filesRead;
    QStringList numbers;
    for (const auto& line : items_) {
        // each file is read once, however its lines are spread among the others'
        if (filesRead.contains(lineFilePath(line->OrderFile))) continue;
        filesRead.insert(lineFilePath(line->OrderFile));
        const TqxfOrder* order = reader.Read(line->OrderFile);
        // A failed or missing file adds no number. Equal numbers from different files are kept
        // once, in first-appearance order.
        if (order && !numbers.contains(order->No, Qt::CaseInsensitive)) numbers << order->No;
    }
    return numbers.join(QLatin1Char(','));
}

// The target is not emptied here. What it already holds is sorted and repriced together with the
// new material lines.
void TqxfOrderSelection::CollectSelMaterials(TqxfMatList* target) const {
    if (!target) return;
    WaitCursorGuard cursor;
    OrderFileReader reader;
    for (const auto& line : items_) {
        if (!line->Checked) continue;
        const TqxfOrder* order = reader.Read(line->OrderFile);
        if (!order) continue;
        if (const TqxfConstruction* position = order->FindPosition(line->PosNo)) position->CollectMaterials(*target);
    }
    // Sorting happens first. The scope then applies this selection's pricing for RepriceMatList
    // and ends when the method returns.
    SortMatListByID(*target);
    PricingContextScope context(*this);
    RepriceMatList(*target);
}

// Each call reads the file afresh, with no caching between calls.
TqxfConstruction* TqxfOrderSelection::ItemPosition(const TqxfOrderSelectionItem& line,
                                                   std::unique_ptr<TqxfOrder>& order) const {
    // Emptied first, so a failure never leaves an earlier order in the caller's hands.
    order.reset();
    const QString path = lineFilePath(line.OrderFile);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    auto loaded = std::make_unique<TqxfOrder>();
    bool converted = false;
    if (!LoadOrderFromFile(*loaded, path, converted)) return nullptr;
    TqxfConstruction* position = loaded->FindPosition(line.PosNo);
    // The loaded order is kept only when the position exists; otherwise it is destroyed on return.
    if (position) order = std::move(loaded);
    return position;
}

// Keys are converted once per line rather than per comparison. The key vectors compare
// lexicographically, key by key. The comparison is byte-wise, not numeric: for order "A", position
// "10" sorts before "2". stable_sort keeps the current order of equal keys.
void TqxfOrderSelection::sortBy(QStringList (*keys)(const TqxfOrderSelectionItem&)) {
    // Each line's keys once as Windows-1251 bytes; QByteArray compares them byte by byte.
    std::vector<std::pair<std::vector<QByteArray>, std::unique_ptr<TqxfOrderSelectionItem>>> keyed;
    keyed.reserve(items_.size());
    for (auto& line : items_) {
        std::vector<QByteArray> bytes;
        for (const QString& key : keys(*line))
            bytes.push_back(ToCp1251(key));
        // The line is moved out, so items_ holds nulls until it is cleared below.
        keyed.emplace_back(std::move(bytes), std::move(line));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items_.clear();
    for (auto& entry : keyed)
        items_.push_back(std::move(entry.second));
}

void TqxfOrderSelection::SortByOrder() {
    sortBy([](const TqxfOrderSelectionItem& l) { return QStringList{l.OrderNo, l.PosNo}; });
}

void TqxfOrderSelection::SortByPos() {
    sortBy([](const TqxfOrderSelectionItem& l) { return QStringList{l.PosNo, l.OrderNo}; });
}

void TqxfOrderSelection::SortByName() {
    sortBy([](const TqxfOrderSelectionItem& l) { return QStringList{l.PosName, l.OrderNo, l.PosNo}; });
}

void TqxfOrderSelection::SortByFile() {
    sortBy([](const TqxfOrderSelectionItem& l) { return QStringList{l.OrderFile, l.OrderNo, l.PosNo}; });
}

// --- The file ---

void TqxfOrderSelection::SaveToStream(TSpecStream& stream) const {
    // The write order must match LoadFromStream field for field. Version is written as it stands;
    // SaveToFile sets the current stamp first.
    WriteText(stream, FileHeader);
    WriteText(stream, Version);
    WriteInt(stream, Spare1);
    WriteInt(stream, Spare2);
    WriteDate(stream, Created);
    WriteDate(stream, Changed);
    WriteInt(stream, Spare3);
    WriteText(stream, No);
    WriteDate(stream, SelDate);
    WriteText(stream, SelName);
    // Each count precedes its items, which is how the loader knows how many to read.
    WriteInt(stream, CurrencyCount());
    for (const TqxfCurrencyItem& item : Currencies)
        WriteCurrencyItem(stream, item);
    WriteInt(stream, Currency);
    WriteInt(stream, PriceGroupNo);
    WriteReal(stream, NDSTax);
    WriteByte(stream, RoundMode);
    WriteLines(stream, Notes);
    WriteInt(stream, Count());
    for (const auto& line : items_) {
        WriteBool(stream, line->Checked);
        WriteText(stream, line->OrderNo);
        WriteText(stream, line->PosNo);
        WriteReal(stream, line->Width);
        WriteReal(stream, line->Height);
        WriteInt(stream, line->Quantity);
        WriteText(stream, line->PosName);
        WriteText(stream, line->OrderFile);
    }
}

bool TqxfOrderSelection::LoadFromStream(TSpecStream& stream, bool& converted) {
    converted = false;
    // The header's length is looked at first: the bytes of a foreign file are never read as a text.
    const QByteArray header = ToCp1251(FileHeader);
    const int64_t start = stream.Position();
    uint8_t lengthBytes[4] = {0, 0, 0, 0};
    const bool hasLength = stream.Read(lengthBytes, 4) == 4;
    // The stream is rewound after peeking, so ReadText reads the prefix again with the text.
    stream.SetPosition(start);
    // Short-circuiting means ReadText only runs when the length already matches.
    if (!hasLength || qFromLittleEndian<qint32>(lengthBytes) != header.size() || ReadText(stream) != FileHeader) {
        ShowError(QString::fromUtf8(kNotSelectionFileText));
        return false;
    }
    Version = ReadText(stream);
    // At this point Version already holds the file's stamp, even if the load is then refused.
    if (Version != kSelectionStamp) {
        if (VersionBefore(Version, kSelectionStamp)) {
            if (!AskConfirm(
                    Format("Необходимо конвертировать файл выборки!\r\nЗагружаемая версия: %s\r\nТекущая версия: %s",
                           Version, kSelectionStamp)))
                return false;
            converted = true;
        } else {
            ShowWarning(
                Format("Вы пытаетесь открыть выборку, созданную более новой версией программы, чем текущая.\r\nДанный "
                       "модуль поддерживает файлы выборки\r\nверсии не старше: %s!\r\nЗагружаемая версия: %s",
                       kSelectionStamp, Version));
            return false;
        }
    }
    Spare1 = ReadInt(stream);
    Spare2 = ReadInt(stream);
    Created = ReadDate(stream);
    Changed = ReadDate(stream);
    Spare3 = ReadInt(stream);
    No = ReadText(stream);
    SelDate = ReadDate(stream);
    SelName = ReadText(stream);

    // Rates are cleared only after the header checks pass. A malformed image raises partway
    // through, leaving the list partly read.
    ClearCurrencies();
    const int32_t rates = ReadStreamCount(stream, kRateImage);
    Currencies.reserve(rates);
    for (int32_t i = 0; i < rates; ++i) {
        TqxfCurrencyItem item;
        ReadCurrencyItem(stream, item);
        Currencies.push_back(item);
    }
    Currency = ReadInt(stream);
    PriceGroupNo = ReadInt(stream);
    NDSTax = ReadSingle(stream);
    RoundMode = ReadByte(stream);
    Notes = ReadLines(stream);

    // The previous lines survive every refusal above and are replaced only from here.
    Clear();
    const int32_t lines = ReadStreamCount(stream, kLineImage);
    for (int32_t i = 0; i < lines; ++i) {
        auto line = std::make_unique<TqxfOrderSelectionItem>();
        line->Checked = ReadBool(stream);
        line->OrderNo = ReadText(stream);
        line->PosNo = ReadText(stream);
        line->Width = ReadSingle(stream);
        line->Height = ReadSingle(stream);
        line->Quantity = ReadInt(stream);
        line->PosName = ReadText(stream);
        line->OrderFile = ReadText(stream);
        // AddItem makes each line belong to this selection.
        AddItem(std::move(line));
    }
    return true;
}

bool TqxfOrderSelection::SaveToFile(const QString& fileName) {
    try {
        // The stamp stays set even if writing fails.
        Version = kSelectionStamp;
        TSpecStream stream;
        SaveToStream(stream);
        // The image is built completely in memory before the file is written.
        WriteImageFile(fileName, stream.Data());
        return true;
    } catch (const std::exception& e) {
        ShowError(Format("Ошибка сохранения выборки!\r\n(%s)", ExceptionText(e)));
        return false;
    }
}

// The caller's flag is set only after a successful load. The local wasConverted keeps a refused or
// failed load reporting false.
bool TqxfOrderSelection::LoadFromFile(const QString& fileName, bool* converted) {
    if (converted) *converted = false;
    bool wasConverted = false;
    const bool loaded = LoadImageFile(fileName, kSelectionFileTexts,
                                      [&](TSpecStream& stream) { return LoadFromStream(stream, wasConverted); });
    if (loaded && converted) *converted = wasConverted;
    return loaded;
}

}  // namespace qx
