// export_formats_test.cpp — the steps every export format shares after the dialog's OK.
#include "exports/export_formats.h"

#include <QDir>
#include <QFileInfo>

#include "export_fixture.h"

namespace qx {
namespace {

class ExportFormats : public ExportTest, public ::testing::WithParamInterface<TExportFormat> {};

// A failed export (an article the catalog lacks) writes nothing: a previous file stays as it was,
// no file appears where there was none, no temporary file is left, and the request number is not
// used up; the next export that succeeds takes it and advances it.
TEST_P(ExportFormats, AFailedExportKeepsThePreviousFileAndTheRequestNumber) {
    const TExportFormat format = GetParam();
    TqxfOrder broken, order;
    BuildSmallOrder(broken, {{"GHOST", 1, 5}});
    BuildSmallOrder(order);
    TqxfExportParams params = Params(format);
    WriteFile(params.FileName, "old request");
    messages().ConfirmAnswers = {true};

    EXPECT_FALSE(RunExport(format, params, OrderMaterials(broken)));
    EXPECT_EQ(ReadFile(params.FileName), QByteArray("old request"));
    EXPECT_EQ(messages().texts(MessageKind::Error).size(), 1);
    EXPECT_EQ(ProposeExportParams(format, order.No).OrderNo, 1);

    params.FileName = dir("Export/new" + QString::fromLatin1(ExportFormatInfo(format).Extension));
    EXPECT_FALSE(RunExport(format, params, OrderMaterials(broken)));
    EXPECT_FALSE(QFileInfo::exists(params.FileName));
    EXPECT_EQ(QDir(exportDir()).entryList(QDir::Files), QStringList{QFileInfo(Params(format).FileName).fileName()});
    EXPECT_EQ(ProposeExportParams(format, order.No).OrderNo, 1);

    EXPECT_TRUE(RunExport(format, params, OrderMaterials(order)));
    EXPECT_EQ(ProposeExportParams(format, order.No).OrderNo, 8);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ExportFormats,
                         ::testing::Values(TExportFormat::TBM, TExportFormat::Vorne, TExportFormat::VBH));

}  // namespace
}  // namespace qx
