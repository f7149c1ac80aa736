// file_io.h — the one way the program writes a file (whole or not at all, devices and pipes
// directly, anything else refused), reading a file whole within a bound, and the texts of file faults.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;
class QFileDevice;
class QFile;

namespace qx {

// "what "file": reason", the file in the platform's separators.
QString FileErrorText(const QString& what, const QString& fileName, const QString& reason);

// A file being written. Where the path names no file yet, or a regular file (also through links),
// the bytes go to a temporary file beside it that Commit renames into place: until then, and after
// any failure, the previous file stays as it was; a replaced file keeps its mode. A character
// device or a FIFO (also through links), and "-" (the standard output), are written directly. Any
// other path that exists (a folder, a socket, a block device) is refused. Faults raise TqxfError:
// "Не удается создать файл "NAME": reason" when the file cannot be opened or is refused,
// "Ошибка записи в файл "NAME": reason" when a write or the completion fails.
class OutputFile {
public:
    explicit OutputFile(const QString& fileName);
    ~OutputFile();  // without Commit the temporary file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes all the bytes or raises.
    void Write(const QByteArray& bytes);
    // The file as a device for writers that take one (images, PDF). A write that fails or falls
    // short there is remembered and makes Commit raise, whatever the writer did with its result.
    QIODevice& Device();
    // Completes the file: renames the temporary file into place (keeping the previous file's mode),
    // or ends the direct write. Raises when anything written failed.
    void Commit();

    // True when the file is written directly (a device, a FIFO, the standard output).
    bool IsDirect() const;
    // The file (not a device) becomes readable by its owner only (mode 0600) before a byte of it
    // is written, and stays so when it replaces a previous file: a file that holds a secret.
    void RestrictToOwner();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes the bytes as the whole file through OutputFile; `ownerOnly`: RestrictToOwner first.
void WriteWholeFile(const QString& fileName, const QByteArray& bytes, bool ownerOnly = false);

// The file's first bytes, already read (head), and the rest of the open file, never more than
// maxBytes in all: a regular file longer than that is refused by its size before the rest is read,
// a device or a pipe as soon as more arrives. Raises TqxfError: "Файл "NAME" слишком велик: более
// N байт" or "Ошибка чтения файла "NAME": reason".
QByteArray ReadFileAtMost(QFile& file, int64_t maxBytes, QByteArray head = QByteArray());

// What an existing path that is no regular file names, for messages: "папка", "устройство",
// "канал (FIFO)", "сокет" (links followed); empty for a regular file or a path where nothing is.
QString SpecialFileKindText(const QString& path);

// True when the path names an existing file that a write would replace (a regular file, also
// through links): the one case that asks before overwriting.
bool IsReplaceableFile(const QString& fileName);

}  // namespace qx
