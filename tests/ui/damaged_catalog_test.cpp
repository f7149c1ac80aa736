// damaged_catalog_test.cpp — the desktop program started on a catalog file that is no database: one
// message naming the file and what is wrong, then the main window with what exists.
#include <QDir>
#include <QFile>

#include "desktop_fixture.h"
#include "support/test_text.h"

namespace qx {
namespace {

class DamagedCatalogStart : public DesktopTest {};

TEST_F(DamagedCatalogStart, AFileThatIsNoDatabaseIsNamedInOneMessage) {
    AddConfig("DUV");
    const QString file = dir("Catalog/DUV/catalog.sqlite");
    {
        QFile garbage(file);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(16384, '\x5a'));
    }
    LoadConfig();
    StartFrame();
    Pump();
    const QStringList errors = messages_.texts(MessageKind::Error) + messages_.texts(MessageKind::Warning);
    ASSERT_EQ(errors.size(), 1) << errors.join("\n---\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith(S("Справочник ") + QDir::toNativeSeparators(file) +
                                     S(" поврежден:\r\nфайл не является базой данных SQLite")))
        << errors[0].toStdString();
}

}  // namespace
}  // namespace qx
