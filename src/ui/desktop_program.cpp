// desktop_program.cpp — the start-up and shutdown sequence of the desktop program.
#include "ui/desktop_program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>
#include <optional>

#include "banner/banner_thread.h"
#include "catalog/data_module.h"
#include "common/error.h"
#include "common/messages.h"
#include "reports/report_data.h"
#include "shell/startup.h"
#include "ui/config_list_dlg.h"
#include "ui/first_run_dlg.h"
#include "ui/main_form.h"
#include "ui/splash_form.h"

namespace qx {

QTranslator* InstallToolkitTranslation() {
    const QString name = QStringLiteral("ToolkitTranslation");
    if (auto* installed = qApp->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return installed;
    auto translator = std::make_unique<QTranslator>(qApp);
    translator->setObjectName(name);
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QApplication::installTranslator(translator.get());
    return translator.release();
}

QStringList DesktopArguments(const QStringList& args) {
    QStringList result = args;
    for (int i = 1; i < result.size(); ++i)
        if (result[i].startsWith(QLatin1String("--"))) result[i] = QLatin1Char('/') + result[i].mid(2);
    return result;
}

namespace {

// The configuration of the run: set up first when the user settings hold none, chosen otherwise,
// and set up again when the chosen one lost a folder. False: the run ends (messages shown).
bool chooseConfiguration(const TDesktopOptions& options) {
    const ConfigChooser chooser = options.Chooser ? options.Chooser : TConfigListDlg::Chooser();
    const auto firstRun = options.FirstRun ? options.FirstRun : TFirstRunDlg::Runner();
    QString made;
    if (ListDBConfigs().isEmpty()) {
        made = firstRun(QString());
        if (made.isEmpty()) return false;
    }
    for (;;) {
        // A configuration just made is the one the run goes on with, without asking again.
        const ConfigChooser pick = made.isEmpty() ? chooser : ConfigChooser([made](const QStringList&, int) {
            return ConfigChoice{true, made};
        });
        if (!StartupLoadConfiguration(pick)) return false;
        const QString missing = MissingConfigFolderText(Paths());
        if (missing.isEmpty()) return true;
        if (!AskConfirm(missing + QStringLiteral("\r\n\r\nНастроить рабочее место заново?"))) return false;
        made = firstRun(Paths().ConfigName);
        if (made.isEmpty()) return false;
    }
}

}  // namespace

int RunDesktopProgram(const TDesktopOptions& options) {
    // The banner thread exists from the first step to the last.
    TqxfThread banners;
    banners.SetTickMs(options.BannerTickMs);
    banners.start();

    std::unique_ptr<TDM_Report> reports;
    std::unique_ptr<TDM> dm;
    std::optional<ScopedDM> dmGuard;
    std::unique_ptr<TMainForm> frame;
    if (chooseConfiguration(options)) {
        std::unique_ptr<TSplashForm> splash;
        try {
            splash = std::make_unique<TSplashForm>();
            splash->ShowNow();
            splash->SetProgress(0);
            splash->SetStatus(QStringLiteral("Загрузка системы..."));
            splash->SetProgress(2);
            reports = std::make_unique<TDM_Report>();
            dm = std::make_unique<TDM>();
            dmGuard.emplace(*dm);
            splash->SetProgress(20);
            {
                WaitCursorGuard wait;
                banners.LoadBanners();
            }
            frame = std::make_unique<TMainForm>(TMainFormContext{reports.get(), &banners});
            splash->SetProgress(40);
            frame->Startup();
            splash->SetProgress(100);
        } catch (const std::exception& e) {
            ShowError(ExceptionText(e));
        }
        splash.reset();

        if (frame && !frame->TerminateRequested()) {
            if (!frame->isVisible()) frame->show();
            QObject::connect(frame.get(), &TMainForm::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            if (options.OnEventLoop) {
                TMainForm* window = frame.get();
                QTimer::singleShot(0, window, [window, &options] { options.OnEventLoop(*window); });
            }
            QApplication::exec();
        }
    }

    if (frame) frame->Shutdown();
    frame.reset();
    dmGuard.reset();
    dm.reset();
    reports.reset();
    banners.Terminate();
    return 0;
}

}  // namespace qx
