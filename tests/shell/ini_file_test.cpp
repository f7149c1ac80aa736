// ini_file_test.cpp — the INI file keeps what it does not know, reads both encodings and writes them back.
#include "shell/ini_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/codec.h"
#include "common/error.h"

namespace qx {
namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes, const char* name = "QXFurniture.ini") {
    const QString file = dir.path() + "/" + name;
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
}

QByteArray readFile(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(IniFile, KeepsUnknownKeysCommentsAndOrderAndChangesOnlyTheWrittenValue) {
    QTemporaryDir tmp;
    const QByteArray original =
        "; written by hand\r\n"
        "[Firm]\r\n"
        "Name=Alpha, Beta; Gamma\r\n"
        "Custom = kept \r\n"
        "\r\n"
        "[Tax]\r\n"
        "NDSTax=18\r\n"
        "; tail comment\r\n";
    const QString file = writeFile(tmp, original);
    IniFile ini(file);
    EXPECT_TRUE(ini.FileExisted());
    EXPECT_EQ(ini.ReadString("firm", "NAME", "?"), "Alpha, Beta; Gamma");  // letter case ignored, no comma split
    EXPECT_EQ(ini.ReadString("Firm", "Custom", "?"), "kept");
    EXPECT_EQ(ini.ReadString("Firm", "Missing", "def"), "def");
    EXPECT_EQ(ini.Sections(), (QStringList{"Firm", "Tax"}));

    ini.WriteString("FIRM", "name", "Delta");
    ini.WriteString("Firm", "Phone1", "123");
    ini.WriteString("FTP", "ftpHost", "host");
    ini.Save();
    EXPECT_EQ(readFile(file),
              "; written by hand\r\n"
              "[Firm]\r\n"
              "Name=Delta\r\n"
              "Custom = kept \r\n"
              "Phone1=123\r\n"
              "\r\n"
              "[Tax]\r\n"
              "NDSTax=18\r\n"
              "; tail comment\r\n"
              "\r\n"
              "[FTP]\r\n"
              "ftpHost=host\r\n");
}

TEST(IniFile, ReadsAndWritesWindows1251Files) {
    QTemporaryDir tmp;
    const QByteArray original = ToCp1251(QString::fromUtf8("[Firm]\nName=ООО «Ромашка»\nDirector=Иванов И.И.\n"));
    const QString file = writeFile(tmp, original);
    IniFile ini(file);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Cp1251);
    EXPECT_EQ(ini.ReadString("Firm", "Name", ""), QString::fromUtf8("ООО «Ромашка»"));

    ini.WriteString("Firm", "BookKeeper", QString::fromUtf8("Петрова"));
    ini.Save();
    EXPECT_EQ(readFile(file), original + ToCp1251(QString::fromUtf8("BookKeeper=Петрова\n")));
}

TEST(IniFile, AWindows1251FileTakesUtf8RatherThanLoseATextThatDoesNotFit) {
    QTemporaryDir tmp;
    const QString file = writeFile(tmp, ToCp1251(QString::fromUtf8("[Firm]\nName=Ромашка\n")));
    IniFile ini(file);
    ini.WriteString("Firm", "Address", QString::fromUtf8("Київ, вул. Ґонти ✓"));
    ini.Save();
    IniFile back(file);
    EXPECT_EQ(back.encoding(), IniFile::Encoding::Utf8);
    EXPECT_EQ(back.ReadString("Firm", "Name", ""), QString::fromUtf8("Ромашка"));
    EXPECT_EQ(back.ReadString("Firm", "Address", ""), QString::fromUtf8("Київ, вул. Ґонти ✓"));
}

// A file read as Windows-1251 because one of its values was no UTF-8: once that value is written
// anew, the rest of its bytes may be valid UTF-8 and would read as other text; it is saved in UTF-8.
TEST(IniFile, AWindows1251FileIsSavedSoThatItReadsBackTheSame) {
    QTemporaryDir tmp;
    const QByteArray utf8Section = QString::fromUtf8("[Драйс]\nKey=1\n").toUtf8();
    const QString file = writeFile(tmp, QByteArray("[Firm]\nName=\xC0\xC1\n") + utf8Section);
    IniFile ini(file);
    ASSERT_EQ(ini.encoding(), IniFile::Encoding::Cp1251);
    const QStringList sections = ini.Sections();
    ASSERT_EQ(sections.size(), 2);
    ini.WriteString("Firm", "Name", "Romashka");
    ini.Save();
    IniFile back(file);
    EXPECT_EQ(back.Sections(), sections);
    EXPECT_EQ(back.ReadString(sections[1], "Key", ""), "1");
    EXPECT_EQ(back.ReadString("Firm", "Name", ""), "Romashka");
}

TEST(IniFile, KeepsUtf8WithOrWithoutBomAndCreatesUtf8WithoutBom) {
    QTemporaryDir tmp;
    const QByteArray withBom = QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("[Firm]\nName=Ёлка\n").toUtf8();
    const QString bomFile = writeFile(tmp, withBom, "bom.ini");
    IniFile bom(bomFile);
    EXPECT_EQ(bom.encoding(), IniFile::Encoding::Utf8Bom);
    EXPECT_EQ(bom.ReadString("Firm", "Name", ""), QString::fromUtf8("Ёлка"));
    bom.Save();
    EXPECT_EQ(readFile(bomFile), withBom);

    const QString newFile = tmp.path() + "/new.ini";
    IniFile fresh(newFile);
    EXPECT_FALSE(fresh.FileExisted());
    fresh.WriteString("Firm", "Name", QString::fromUtf8("Ёлка"));
    fresh.Save();
    EXPECT_EQ(readFile(newFile), QString::fromUtf8("[Firm]\nName=Ёлка\n").toUtf8());
}

TEST(IniFile, ReadsAndKeepsUtf16WithItsBom) {
    QTemporaryDir tmp;
    const QString text = QString::fromUtf8("[Firm]\r\nName=ООО «Ёлка»\r\n[Money]\r\nCurCurrency=2\r\n");
    const QByteArray le =
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    for (const QByteArray& bytes : {le, be}) {
        const QString file = writeFile(tmp, bytes);
        IniFile ini(file);
        EXPECT_EQ(ini.ReadString("Firm", "Name", ""), QString::fromUtf8("ООО «Ёлка»"));
        EXPECT_EQ(ini.ReadInteger("Money", "CurCurrency", 0), 2);
        ini.Save();
        EXPECT_EQ(readFile(file), bytes);
    }
}

// UTF-16 without its BOM, a picture: the file is named, nothing is read as empty settings.
TEST(IniFile, AFileThatIsNotTextIsRefusedNamingIt) {
    QTemporaryDir tmp;
    const QString text = QStringLiteral("[Money]\r\nCurCurrency=2\r\n");
    const QByteArray utf16 = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& bytes : {utf16, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)}) {
        const QString file = writeFile(tmp, bytes);
        QString error;
        try {
            IniFile ini(file);
        } catch (const TqxfError& e) {
            error = e.Message;
        }
        EXPECT_EQ(error,
                  QString::fromUtf8("Ошибка чтения файла настроек %1!\r\n(файл не является текстовым)").arg(file));
    }
}

TEST(IniFile, LoneCarriageReturnsEndLinesAndTheFilesLineEndsAreKept) {
    QTemporaryDir tmp;
    // Saved by an editor of another system: every line ends with a CR alone.
    const QString crFile = writeFile(tmp, "[Firm]\rName=Alpha\r[Tax]\rNDSTax=20\r", "cr.ini");
    IniFile cr(crFile);
    EXPECT_EQ(cr.Sections(), (QStringList{"Firm", "Tax"}));
    EXPECT_EQ(cr.ReadString("Firm", "Name", ""), "Alpha");
    EXPECT_EQ(cr.ReadFloat("Tax", "NDSTax", 0), 20);
    cr.WriteString("Firm", "Phone1", "123");
    cr.Save();
    EXPECT_EQ(readFile(crFile), QByteArray("[Firm]\rName=Alpha\rPhone1=123\r[Tax]\rNDSTax=20\r"));

    // Mixed line ends: a value never keeps a CR, and the file reads the same once written back.
    const QString mixedFile = writeFile(tmp, "[Firm]\nName=Alpha\r\r\nPhone1=1\rFax=2\n", "mixed.ini");
    const IniFile mixed(mixedFile);
    EXPECT_EQ(mixed.Keys("Firm"), (QStringList{"Name", "Phone1", "Fax"}));
    EXPECT_EQ(mixed.ReadString("Firm", "Name", "?"), "Alpha");
    const IniFile again(writeFile(tmp, mixed.ToBytes(), "again.ini"));
    for (const QString& key : mixed.Keys("Firm"))
        EXPECT_EQ(again.ReadString("Firm", key, "?"), mixed.ReadString("Firm", key, "!")) << key.toStdString();
}

struct NumberCase {
    const char* text;  // nullptr: key absent
    int32_t integer;   // ReadInteger with default -7
    bool boolean;      // ReadBool with default true
    double real;       // ReadFloat with default -1.5
};

class IniNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IniNumbers, ReadAsTheSystemReadsThem) {
    const NumberCase& c = GetParam();
    QTemporaryDir tmp;
    QByteArray content = "[S]\n";
    if (c.text) content += QByteArray("K=") + c.text + "\n";
    IniFile ini(writeFile(tmp, content));
    EXPECT_EQ(ini.ReadInteger("S", "K", -7), c.integer);
    EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "K", -1.5), c.real);
}

INSTANTIATE_TEST_SUITE_P(Values, IniNumbers,
                         ::testing::Values(NumberCase{nullptr, -7, true, -1.5}, NumberCase{"", -7, true, -1.5},
                                           NumberCase{"0", 0, false, 0}, NumberCase{"1", 1, true, 1},
                                           NumberCase{" -42 ", -42, true, -42}, NumberCase{"$1F", 31, true, -1.5},
                                           NumberCase{"0x10", 16, true, -1.5}, NumberCase{"18,5", -7, true, 18.5},
                                           NumberCase{"18.5", -7, true, 18.5}, NumberCase{"1 000", -7, true, -1.5},
                                           NumberCase{"true", -7, true, -1.5}, NumberCase{"abc", -7, true, -1.5},
                                           NumberCase{"nan", -7, true, -1.5}, NumberCase{"1e3", -7, true, 1000},
                                           NumberCase{"99999999999", -7, true, 99999999999.0}));

TEST(IniFile, WritesNumbersWithTheDecimalCommaAndReadsThemBack) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/n.ini";
    IniFile ini(file);
    ini.WriteFloat("D", "Single", 0.6f);
    ini.WriteFloat("D", "Double", 18.25);
    ini.WriteFloat("D", "Whole", 18.0f);
    ini.WriteInteger("D", "Int", -5);
    ini.WriteBool("D", "On", true);
    ini.Save();
    EXPECT_EQ(readFile(file), "[D]\nSingle=0,6\nDouble=18,25\nWhole=18\nInt=-5\nOn=1\n");
    IniFile back(file);
    EXPECT_EQ(static_cast<float>(back.ReadFloat("D", "Single", 0)), 0.6f);
}

TEST(IniFile, ValuesWithEdgeBlanksQuotesOrLineBreaksReadBackSafely) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/q.ini";
    IniFile ini(file);
    ini.WriteString("Firm", "Name", QString::fromUtf8("\"Ромашка\""));
    ini.WriteString("Firm", "Padded", "  a b  ");
    ini.WriteString("Firm", "Address", "line1\r\n[FTP]\r\nftpHost=evil");
    ini.Save();
    IniFile back(file);
    EXPECT_EQ(back.ReadString("Firm", "Name", ""), QString::fromUtf8("\"Ромашка\""));
    EXPECT_EQ(back.ReadString("Firm", "Padded", ""), "  a b  ");
    EXPECT_EQ(back.ReadString("Firm", "Address", ""), "line1  [FTP]  ftpHost=evil");
    EXPECT_FALSE(back.SectionExists("FTP"));

    // Values quoted by hand lose one pair of quotes, as the platform's INI reader does.
    IniFile hand(writeFile(tmp, "[S]\nA=\"x\"\nB='y'\nC=\"z\n", "hand.ini"));
    EXPECT_EQ(hand.ReadString("S", "A", ""), "x");
    EXPECT_EQ(hand.ReadString("S", "B", ""), "y");
    EXPECT_EQ(hand.ReadString("S", "C", ""), "\"z");
}

TEST(IniFile, DeletesKeysAndSectionsAndFirstOfEqualNamesWins) {
    QTemporaryDir tmp;
    IniFile ini(writeFile(tmp, "[A]\nk=1\nK=2\n[a]\nk=3\n[B]\nx=1\n"));
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    ini.DeleteKey("A", "K");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    ini.EraseSection("B");
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_EQ(ini.Keys("A"), QStringList{"K"});
}

TEST(IniFile, ReportsAFileThatCannotBeWritten) {
    QTemporaryDir tmp;
    IniFile ini(tmp.path() + "/missing-dir/QXFurniture.ini");
    ini.WriteString("Firm", "Name", "x");
    try {
        ini.Save();
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Ошибка записи файла настроек "))) << e.what();
        EXPECT_TRUE(e.message().contains("missing-dir")) << e.what();
    }
}

}  // namespace
}  // namespace qx
