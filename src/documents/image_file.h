// image_file.h — writing and reading the files that hold a document image (orders, selections):
// written whole or not at all (OutputFile) so that a failed or short write keeps the previous file,
// read whole with guard bytes after the data so that a reader that runs past the end is noticed.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "common/spec_stream.h"

namespace qx {

// Bytes placed after a file's content while it is read: a reader that gets into them has met the
// end of the file inside the image (a text length read there is negative, a record has no kind).
constexpr int kImageGuardBytes = 16;

// The largest document file, written or read. An image is a few hundred bytes of header and, per
// position, a few kilobytes of sashes, kits and material lines: an order of a thousand positions
// stays near ten megabytes, ten thousand near 71 MB. A larger image is refused before it is saved,
// so that whatever is saved can be opened again, and a larger file before it is read instead of
// being held whole in memory.
constexpr int64_t kMaxImageFileBytes = 128 * 1024 * 1024;

// The texts of one kind of document file: the load error ("%s" the fault) and the fault of a file
// cut short ("%s" the file, "%d" its size in bytes). With a Header, a file whose image does not
// begin with that text is refused with NotThisKind before the rest of it is read.
struct TImageFileTexts {
    const char* LoadError;
    const char* Truncated;
    QString Header = {};
    const char* NotThisKind = nullptr;
};

// Raises TqxfError naming the file when an image is too large to be opened again once saved.
void CheckImageFits(const QByteArray& image, const QString& fileName);

// Writes a document's image to its file, refusing an image that could not be opened again.
void WriteImageFile(const QString& fileName, const QByteArray& image);

// The whole file followed by kImageGuardBytes guard bytes; fileSize gets the file's own size. A file
// larger than kMaxImageFileBytes is refused before it is read. Raises TqxfError naming the file.
QByteArray ReadImageFile(const QString& fileName, int64_t& fileSize);

// Reads a document file whole and hands its image to `load`, whose result it gives. A reader that
// ran past the end of the file is told as the file being cut short, whatever the reader said; any
// failure shows the load error and gives false. A file of another kind (texts.Header) shows
// NotThisKind alone and gives false.
bool LoadImageFile(const QString& fileName, const TImageFileTexts& texts,
                   const std::function<bool(TSpecStream&)>& load);

}  // namespace qx
