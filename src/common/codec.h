// codec.h — the one conversion point between QString and the Windows-1251 bytes of files.
#pragma once
#include <QByteArray>
#include <QString>

namespace qx {

QByteArray ToCp1251(const QString& text);
QString FromCp1251(const QByteArray& bytes);
QString FromCp1251(const char* bytes, qsizetype size);
// FromCp1251 for the texts of document images, whose short texts repeat (article codes, kit codes,
// origins, colours): bytes met again give the text decoded for them before, its characters shared
// (a copy shares them until either is changed), which saves the decoding and the memory of each copy.
QString FromCp1251Repeated(const char* bytes, qsizetype size);
// Writes the text's text.size() bytes to `out` when every character of it has its own byte
// (FirstNonCp1251 gives -1): the bytes ToCp1251 gives, without an array of their own.
void EncodeCp1251(const QString& text, char* out);
// The position of the first character that Windows-1251 cannot hold (stored as a substitute byte,
// lost for good); -1 when the whole text can be stored.
qsizetype FirstNonCp1251(const QString& text);
// One character of a text as it is shown in messages: «ch» (U+XXXX), a surrogate pair taken whole.
QString CharAtText(const QString& text, qsizetype at);
// Byte-wise comparison of two texts in Windows-1251 (the system's sort order).
int CompareCp1251(const QString& a, const QString& b);

}  // namespace qx
