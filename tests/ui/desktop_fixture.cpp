// desktop_fixture.cpp — configurations, the started frame and the recording child window.
#include "desktop_fixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include "catalog/catalog_admin.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "shell/startup.h"

namespace qx {

// The real CurrencyItem command is looked up before the scoped stub replaces it; looked up
// afterwards, realRates_ would hold the stub. The stub returns false, which makes the frame's
// start-up rates question behave as if answered with Cancel.
void DesktopTest::SetUp() {
    UserStoreTest::SetUp();
    paths_.emplace(TqxfPaths{});
    TestChild::CloseLog().clear();
    if (const DialogCommand* rates = FindDialogCommand(QStringLiteral("CurrencyItem"))) realRates_ = *rates;
    rates_ = std::make_unique<ScopedDialogCommand>(QStringLiteral("CurrencyItem"),
                                                   [](TMainForm&, const QString&) { return false; });
}

// The frame shuts down first, while the rates stub and the paths it may use still exist. The rest
// are then released in the reverse of their set-up order.
void DesktopTest::TearDown() {
    CloseFrame();
    rates_.reset();
    paths_.reset();
    UserStoreTest::TearDown();
}

// A failed ASSERT in this void method returns from AddConfig only, so WriteDBConfig is skipped and
// the test continues with the failure recorded.
void DesktopTest::AddConfig(const QString& name, bool withSettings, bool makeDefault) {
    const QString catalog = dir("Catalog/" + name);
    const QString reports = dir("Reports/" + name);
    CreateDatabase(DatabaseKind::Catalog, catalog);
    CreateDatabase(DatabaseKind::Reports, reports);
    if (withSettings) {
        QFile ini(catalog + "/QXFurniture.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Firm]\nName=ООО Тест\n");
    }
    // The shared data folder exists, as after a set-up: the program never makes it itself.
    QDir().mkpath(dir("Server/" + name));
    // The order of the fields is: name, catalog folder, server folder, reports folder, temporary
    // folder.
    WriteDBConfig({name, catalog, dir("Server/" + name), reports, dir("Temp")}, makeDefault);
}

// A named connection keeps the application's default connection untouched. The inner block
// destroys the QSqlDatabase handle before removeDatabase, which Qt would otherwise report as a
// connection still in use.
void DesktopTest::FillCatalog(const QString& name, const QString& script) {
    const QString connection = QStringLiteral("desktop_fixture_catalog");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dir("Catalog/" + name + "/catalog.sqlite"));
        ASSERT_TRUE(db.open());
        ExecSqlScript(db, script);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void DesktopTest::LoadConfig(const QStringList& args) {
    InitializePaths(args);
    ASSERT_TRUE(StartupLoadConfiguration(nullptr));
}

// The data module and its guard are installed before the frame is built. CloseFrame undoes these
// steps in the reverse order.
TMainForm& DesktopTest::StartFrame(const TMainFormContext& context) {
    dm_ = std::make_unique<TDM>();
    dmGuard_.emplace(*dm_);
    frame_ = std::make_unique<TMainForm>(context);
    frame_->Startup();
    return *frame_;
}

// The method can be called with no frame, and it is called again by TearDown. The guard is dropped
// before the module it refers to is destroyed.
void DesktopTest::CloseFrame() {
    if (frame_) {
        frame_->Shutdown();
        frame_.reset();
    }
    dmGuard_.reset();
    dm_.reset();
}

QString DesktopTest::serverDir() const {
    return Paths().ServerDir;
}

// The object name equals the title, so tests can find a child with findChild by its title.
TestChild::TestChild(TMainForm& frame, TChildKind kind, const QString& title) : TMdiChildForm(frame, kind) {
    setWindowTitle(title);
    setObjectName(title);
    resize(320, 200);
}

// A function-local static shared by every TestChild in the process; SetUp clears it so that each
// test starts with an empty log.
QStringList& TestChild::CloseLog() {
    static QStringList log;
    return log;
}

// A Registry child shows the registry toolbar. Any other kind shows the order toolbar and enables
// the six save, print and properties actions, which tests can then observe on the frame.
void TestChild::UpdateCommands() {
    switch (Kind()) {
        case TChildKind::Registry:
            Frame().ShowRegistryToolBar();
            break;
        default:
            Frame().ShowOrderToolBar();
            for (const char* name : {"SaveItem", "SaveAsItem", "SaveAllItem", "SaveBtn", "PrintBtn", "PropBtn"})
                Frame().Action(QString::fromLatin1(name))->setEnabled(true);
            break;
    }
}

// An empty CurrencyName leaves the frame's document currency unchanged.
void TestChild::ActivateContext() {
    if (!CurrencyName.isEmpty()) Frame().SetDocumentCurrency(CurrencyName);
}

void TestChild::RunCommand(TChildCommand command) {
    Commands.push_back(command);
}

// This always succeeds. The name becomes the current file name, so IsUntitled turns false after
// the first save.
bool TestChild::SaveDocumentFile(const QString& fileName) {
    SavedAs << fileName;
    FileNameValue = fileName;
    return true;
}

// The title is logged before the refusal is decided, so refused attempts also appear in the log.
void TestChild::closeEvent(QCloseEvent* event) {
    CloseLog() << windowTitle();
    if (RefuseClose)
        event->ignore();
    else
        event->accept();
}

}  // namespace qx
