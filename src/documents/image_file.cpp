// image_file.cpp — the file side of document images.
#include "documents/image_file.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/messages.h"

namespace qx {

namespace {

// Opens read-only. A failure raises TqxfError with the file's name and the system's reason, so the
// readers below only ever get an open file.
void openImageFile(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw TqxfError(FileErrorText(QStringLiteral("Не удается открыть файл"), file.fileName(), file.errorString()));
}

// `head` holds the bytes the header check has already taken from the file, and ReadFileAtMost puts
// them first, so the content still starts at the file's first byte. fileSize is taken before the
// guard bytes are added, so it is the file's own length and the mark a reader must not pass.
QByteArray readImage(QFile& file, const QByteArray& head, int64_t& fileSize) {
    QByteArray content = ReadFileAtMost(file, kMaxImageFileBytes, head);
    fileSize = content.size();
    // A reader that runs past fileSize lands in these bytes rather than in freed memory, and its
    // Position then exceeds fileSize, which LoadImageFile checks.
    content.append(QByteArray(kImageGuardBytes, '\xFF'));
    return content;
}

// The image's first value as the header text's length and bytes would be.
QByteArray headerImage(const QString& header) {
    // Example: a 28-byte header gives 1C 00 00 00 followed by the 28 bytes, which is 32 bytes in
    // all, compared against the file's first 32.
    const QByteArray bytes = ToCp1251(header);
    QByteArray image(4, '\0');
    qToLittleEndian<qint32>(static_cast<qint32>(bytes.size()), image.data());
    return image + bytes;
}

}  // namespace

void CheckImageFits(const QByteArray& image, const QString& fileName) {
    // An image of exactly kMaxImageFileBytes still passes; only a larger one is refused.
    if (image.size() <= kMaxImageFileBytes) return;
    constexpr long long kMiB = 1024 * 1024;
    // The size is rounded up to whole MiB so that it never reads as equal to the limit: 134217729
    // bytes is shown as 129 MB against 128 MB.
    throw TqxfError(
        Format("Файл \"%s\" не записан: %d МБ больше наибольшего файла, который программа может открыть "
               "(%d МБ). Разделите документ на несколько.",
               QDir::toNativeSeparators(fileName), (static_cast<long long>(image.size()) + kMiB - 1) / kMiB,
               static_cast<long long>(kMaxImageFileBytes) / kMiB));
}

void WriteImageFile(const QString& fileName, const QByteArray& image) {
    // The check throws before WriteWholeFile is reached, so a refused image leaves the file on
    // disk untouched.
    CheckImageFits(image, fileName);
    WriteWholeFile(fileName, image);
}

QByteArray ReadImageFile(const QString& fileName, int64_t& fileSize) {
    QFile file(fileName);
    openImageFile(file);
    // An empty head: nothing has been taken from the file yet.
    return readImage(file, QByteArray(), fileSize);
}

bool LoadImageFile(const QString& fileName, const TImageFileTexts& texts,
                   const std::function<bool(TSpecStream&)>& load) {
    TSpecStream stream;
    int64_t fileSize = 0;
    // The lambda captures fileSize by reference, so it reports the size readImage sets later, or 0
    // if reading never got that far.
    auto truncated = [&] {
        return Format(texts.Truncated, QDir::toNativeSeparators(fileName), static_cast<long long>(fileSize));
    };
    try {
        QFile file(fileName);
        openImageFile(file);
        QByteArray head;
        if (!texts.Header.isEmpty()) {
            // The header is looked at before anything else is read: a foreign file is never read whole.
            const QByteArray expected = headerImage(texts.Header);
            // This reads exactly as many bytes as the expected image. A file shorter than that
            // gives a shorter head, which is refused too.
            head = file.read(expected.size());
            if (head != expected) {
                ShowError(QString::fromUtf8(texts.NotThisKind));
                return false;
            }
        }
        stream = TSpecStream(readImage(file, head, fileSize));
        const bool loaded = load(stream);
        // Even a load that reported success is turned into the truncation error when its reads
        // went into the guard bytes.
        if (loaded && stream.Position() > fileSize) throw TqxfError(truncated());
        return loaded;
    } catch (const std::exception& e) {
        QString text = ExceptionText(e);
        // A value read from beyond the end is the reason, whatever it then made the reader say.
        if (stream.Size() > 0 && stream.Position() > fileSize) text = truncated();
        ShowError(Format(texts.LoadError, text));
        return false;
    }
}

}  // namespace qx
