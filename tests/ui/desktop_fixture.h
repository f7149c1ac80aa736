// desktop_fixture.h — a configuration for the desktop program's tests (empty catalog and report
// databases, a settings file or none, in a temporary folder of a test user store), the frame
// started on it, and a child window class that records what the frame asks of it.
#pragma once
#include <QStringList>
#include <memory>
#include <optional>

#include "catalog/data_module.h"
#include "modal_helpers.h"
#include "shell/paths.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/mdi_child_form.h"
#include "user_store_fixture.h"

namespace qx {

class DesktopTest : public UserStoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A configuration of the test store: Catalog/<name> with an empty catalog database and, with
    // settings, its QXFurniture.ini; Reports/<name> with an empty report database; Server/<name>
    // made empty; temporary directories under Temp.
    void AddConfig(const QString& name, bool withSettings = true, bool makeDefault = true);
    // Runs an SQL script on the catalog database of a configuration added by AddConfig.
    void FillCatalog(const QString& name, const QString& script);
    // The unit initialisation and the configuration choice as the program makes them, taking the
    // preselected configuration.
    void LoadConfig(const QStringList& args = {"quarnix", "/nopresentation"});
    // A frame on the loaded configuration with a data module of its own, started.
    TMainForm& StartFrame(const TMainFormContext& context = {});
    void CloseFrame();

    QString serverDir() const;
    std::optional<ScopedPaths> paths_;
    // The program's own currency rate dialog; the fixture answers the frame's start-up question
    // for rates with Cancel unless a test registers this (or a command of its own) again.
    DialogCommand realRates_;
    std::unique_ptr<ScopedDialogCommand> rates_;
    std::unique_ptr<TDM> dm_;
    std::optional<ScopedDM> dmGuard_;
    std::unique_ptr<TMainForm> frame_;
};

// A child window that records what the frame asks of it.
class TestChild : public TMdiChildForm {
    Q_OBJECT
public:
    TestChild(TMainForm& frame, TChildKind kind, const QString& title);

    void UpdateCommands() override;
    void ActivateContext() override;
    void RunCommand(TChildCommand command) override;
    bool IsUntitled() const override { return FileNameValue.isEmpty(); }
    QString FileName() const override { return FileNameValue; }
    QString DefaultFileName() const override { return DefaultName; }
    bool SaveDocumentFile(const QString& fileName) override;
    int SelectedRowCount() const override { return SelectedRows; }

    QString FileNameValue;
    QString DefaultName;
    QString CurrencyName;
    QStringList SavedAs;
    std::vector<TChildCommand> Commands;
    int SelectedRows = 0;
    bool RefuseClose = false;
    // The frame's close attempts, in order, across all test children.
    static QStringList& CloseLog();

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace qx
