// settings_screens_test.cpp — the firm details, currency, article reference, FTP and options dialogs on the
// demo catalog, drawn offscreen. With QX_SCREENSHOT_DIR set they are written there as firm-info.png,
// currency.png, catalog.png, ftp-setup.png and options.png (on a real display the whole screen) to be
// looked at.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include "catalog/demo_catalog.h"
#include "screen_shot.h"
#include "shell/setup.h"
#include "support/catalog_fixture.h"
#include "ui/catalog_dlg.h"
#include "ui/currency_dlg.h"
#include "ui/firm_info_dlg.h"
#include "ui/ftp_setup_dlg.h"
#include "ui/options_dlg.h"
#include "ui/widgets/catalog_grid.h"
#include "user_store_fixture.h"

namespace qx {
namespace {

// Pixels of the image that differ from its top-left pixel's colour.
int inkOf(const QImage& image) {
    const QColor background = image.pixelColor(0, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) ++ink;
    return ink;
}

void shoot(QWidget& dialog, const char* name) {
    dialog.show();
    QTest::qWait(50);
    const QImage drawn = dialog.grab().toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_GT(inkOf(drawn), drawn.width() * drawn.height() / 50) << name;
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(ScreenShotOf(dialog).save(QDir(dir).filePath(QString::fromLatin1(name))));
    }
}

class SettingsScreens : public UserStoreTest {};

TEST_F(SettingsScreens, TheFirmCurrencyAndCatalogDialogsOfTheDemoCatalogDraw) {
    CatalogFixture catalog(DemoCatalogSql());
    const TqxfPaths paths = DBConfigPaths(TqxfDBConfig{"DUV", dir("Catalog"), dir("Server"), dir("Reports"), ""});
    ASSERT_TRUE(QDir().mkpath(paths.CatalogDir));
    {
        QFile ini(paths.IniFileName);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(DemoSettingsFile());
    }
    QFile::copy(QStringLiteral(":/ui/quarnix.svg"), dir("logo.svg"));
    TqxfSetup setup(paths);
    ASSERT_TRUE(setup.Loaded);
    setup.Logo = dir("logo.svg");

    TFirmInfoDlg firm;
    firm.Fill(setup);
    shoot(firm, "firm-info.png");
    firm.hide();  // on a real display one dialog at a time

    TCurrencyDlg currency(catalog.dm().T_Currency);
    currency.setWindowTitle(QStringLiteral("Курсы валют на 13.12.2026"));
    EXPECT_GT(currency.Grid()->model()->rowCount(), 1);
    shoot(currency, "currency.png");
    currency.hide();

    TCatalogDlg articles(catalog.dm().T_Catalog, catalog.dm().T_Currency, catalog.dm().T_PriceGrp);
    TDM_Report reports;
    articles.SetReportData(&reports);  // "Печать" drawn as the program shows it
    articles.resize(1100, 600);
    EXPECT_GT(articles.Grid()->model()->rowCount(), 20);
    articles.show();
    articles.Grid()->SetCurrentRow(3);
    articles.Grid()->scrollToTop();
    shoot(articles, "catalog.png");
    // Scrolled sideways, the two first columns stay.
    articles.Grid()->horizontalScrollBar()->setValue(articles.Grid()->horizontalScrollBar()->maximum());
    QTest::qWait(20);
    EXPECT_TRUE(articles.Grid()->FrozenView()->isVisible());
    shoot(articles, "catalog-scrolled.png");
    articles.hide();

    setup.ftpHost = QStringLiteral("ftp.example.org");
    setup.ftpUserName = QStringLiteral("dealer");
    setup.ftpPassword = QStringLiteral("secret");
    TFTPSetupDlg ftp;
    ftp.Fill(setup);
    shoot(ftp, "ftp-setup.png");
    ftp.hide();

    TOptionsDlg options;
    options.Fill(setup);
    shoot(options, "options.png");
}

}  // namespace
}  // namespace qx
