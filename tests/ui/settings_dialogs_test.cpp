// settings_dialogs_test.cpp — the settings and reference dialogs: what they write, when, and what
// they refuse; the catalog grids' edits, record clipboard and keys.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "catalog/record_clipboard.h"
#include "common/codec.h"
#include "common/datetime.h"
#include "common/format.h"
#include "common/user_identity.h"
#include "common/version.h"
#include "desktop_fixture.h"
#include "set_furn_fixture.h"
#include "shell/rate_date.h"
#include "shell/setup.h"
#include "support/catalog_fixture.h"
#include "ui/about_dlg.h"
#include "ui/catalog_dlg.h"
#include "ui/currency_dlg.h"
#include "ui/firm_info_dlg.h"
#include "ui/ftp_setup_dlg.h"
#include "ui/options_dlg.h"
#include "ui/price_group_dlg.h"
#include "ui/widgets/catalog_grid.h"
#include "ui/widgets/lookup_combo.h"

namespace qx {
namespace {

// Builds a QString from a UTF-8 literal, which is how the Cyrillic texts in these tests are
// written.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A-3's Article B-7 differs from its ID, which the article search for "b-" depends on. A-3's
// PriceGrp 0 matches none of the two groups. Currency 2's rate of 95.5 appears in the grids as
// "95,5".
const char* const kReference = R"(
INSERT INTO Currency (ID, Name, Value) VALUES (1, 'руб', 1), (2, 'EUR', 95.5);
INSERT INTO PriceGrp (GroupID, Name, Reduce_1) VALUES (1, 'Опт', -5), (2, 'Розница', 10);
INSERT INTO Catalog (ID, Article, ProdArticle, Name, Unit, Price, Currency, PriceGrp) VALUES
  ('A-1', 'A-1', 'P-100', 'Петля верхняя', 'шт', 12.5, 1, 1),
  ('A-2', 'A-2', 'P-200', 'Запор основной', 'шт', 3, 2, 2),
  ('A-3', 'B-7', 'P-300', 'Ответная планка', 'шт', 1.25, 1, 0);
)";

// The settings of a configuration with its INI file, installed as the run's settings.
class SettingsDialogTest : public UserStoreTest {
protected:
    // The configuration's directories are placed under the test's own directory. Only the catalog
    // directory is created; the INI file's path comes from DBConfigPaths.
    void SetUp() override {
        UserStoreTest::SetUp();
        paths_ = DBConfigPaths(TqxfDBConfig{"Main", dir("Catalog"), dir("Server"), dir("Reports"), ""});
        ASSERT_TRUE(QDir().mkpath(paths_.CatalogDir));
    }
    // scope_ goes first so that the run's previous settings are back in place before the user
    // store itself is torn down.
    void TearDown() override {
        scope_.reset();
        UserStoreTest::TearDown();
    }
    // The bytes are written exactly as given, so callers pass text already converted with
    // ToCp1251. A failed open ends only this helper.
    void writeIni(const QByteArray& bytes) {
        QFile f(paths_.IniFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unreadable INI file gives empty bytes, so contains checks on it fail instead of
    // crashing.
    QByteArray iniBytes() const {
        QFile f(paths_.IniFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The old ScopedSetup refers to the TqxfSetup that the next assignment destroys, so it is
    // removed first. The new TqxfSetup reads the INI file when it is constructed, and it becomes
    // the run's settings, which the dialogs then read and change.
    TqxfSetup& load() {
        scope_.reset();
        setup_ = std::make_unique<TqxfSetup>(paths_);
        scope_ = std::make_unique<ScopedSetup>(*setup_);
        return *setup_;
    }
    TqxfPaths paths_;
    std::unique_ptr<TqxfSetup> setup_;
    std::unique_ptr<ScopedSetup> scope_;
};

// The button is looked up by object name. If it is missing, the failure names it and only this
// helper stops.
void click(QWidget& dialog, const char* button) {
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Types into a grid's cell through its editor, as a user does, and leaves the editor open.
void typeInto(TCatalogGrid& grid, int row, const char* field, const QString& text) {
    // The cell's column comes from the field name through the model, so the helper keeps working
    // if the columns are reordered. selectAll and del clear the old value before the new text goes
    // in.
    const QModelIndex cell = grid.Source()->index(row, grid.Source()->FieldIndex(QString::fromLatin1(field)));
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
    ASSERT_NE(editor, nullptr) << field;
    editor->selectAll();
    editor->del();
    editor->insert(text);  // QTest types only Latin-1 keys
    editor->setModified(true);
}

// Commits the open cell editor and closes it, the row staying in edit.
void commitCell(TCatalogGrid& grid) {
    // commitData and closeEditor are protected slots of QAbstractItemView, so they are invoked
    // through the meta-object. NoHint keeps the view from moving to another cell or reverting the
    // row.
    QWidget* editor = grid.indexWidget(grid.currentIndex());
    ASSERT_NE(editor, nullptr);
    QMetaObject::invokeMethod(&grid, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(&grid, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// A table's value as stored in the database (the table read again).
QString stored(CatalogTable& table, const QString& key, const QVariant& keyValue, const QString& column) {
    table.Refresh();
    const int row = table.Locate(key, {keyValue});
    return row < 0 ? QStringLiteral("<none>") : table.Text(row, column);
}

TEST_F(SettingsDialogTest, OptionsAreWrittenOnlyOnOk) {
    TqxfSetup& setup = load();
    setup.AlertIfNotFull = true;
    setup.AutoLoadCurrency = false;
    setup.AutoReg = true;
    setup.AutoOpenReg = false;
    setup.MoveToRecycled = true;
    // The setup starts as 1, 0, 1, 0, 1 in the order of these checks. Each round records what the
    // dialog shows and then toggles every box. After Cancel the shown string must be "10101" and
    // the setup unchanged; after OK every value must be inverted.
    const char* checks[] = {"AlertIfNotFullCheck", "AutoLoadCurrencyCheck", "AutoRegCheck", "AutoOpenRegCheck",
                            "MoveToRecycledCheck"};
    for (const char* button : {"CancelBut", "OkBut"}) {
        SCOPED_TRACE(button);
        QStringList shown;
        // The handler is registered before Execute, so it acts on the dialog that Execute shows.
        OnNextModal("qx::TOptionsDlg", [&](QWidget& w) {
            for (const char* name : checks) {
                auto* check = w.findChild<QCheckBox*>(QString::fromLatin1(name));
                shown << (check->isChecked() ? "1" : "0");
                check->toggle();
            }
            click(w, button);
        });
        TOptionsDlg dialog;
        // Execute must report true for OK and false for Cancel.
        EXPECT_EQ(dialog.Execute(), QByteArray(button) == "OkBut");
        if (QByteArray(button) == "CancelBut") {
            EXPECT_EQ(shown.join(""), "10101");
            EXPECT_TRUE(setup.AlertIfNotFull && !setup.AutoLoadCurrency && setup.AutoReg && !setup.AutoOpenReg &&
                        setup.MoveToRecycled);
        } else {
            EXPECT_FALSE(setup.AlertIfNotFull || !setup.AutoLoadCurrency || setup.AutoReg || !setup.AutoOpenReg ||
                         setup.MoveToRecycled);
        }
    }
}

TEST_F(SettingsDialogTest, FirmDetailsRoundTripThroughTheIniFileInWindows1251) {
    // The INI file is written in Windows-1251 with CRLF line ends, the encoding the setup must
    // read and keep.
    writeIni(ToCp1251(S("[Firm]\r\nName=ООО Окна\r\nAddress=г. Тверь, ул. Лесная, 5\r\nINN=6901000000\r\n")));
    TqxfSetup& setup = load();
    QString shownName, shownAddress;
    OnNextModal("qx::TFirmInfoDlg", [&](QWidget& w) {
        shownName = w.findChild<QLineEdit*>("NameEdit")->text();
        shownAddress = w.findChild<QLineEdit*>("AddressEdit")->text();
        w.findChild<QLineEdit*>("NameEdit")->setText(S("ООО «Рассвет» "));  // kept untrimmed
        w.findChild<QLineEdit*>("Phone2Edit")->setText(S("55-12-34"));
        w.findChild<QLineEdit*>("BookKeeperEdit")->setText(S("Иванова И. И."));
        click(w, "OkBut");
    });
    TFirmInfoDlg dialog;
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(shownName, S("ООО Окна"));
    EXPECT_EQ(shownAddress, S("г. Тверь, ул. Лесная, 5"));
    // OK changed only the setup in memory; Save is what writes it to the INI file.
    setup.Save();

    const QByteArray bytes = iniBytes();
    // A value with blanks at its end is written quoted, so that they are read back.
    EXPECT_TRUE(bytes.contains(ToCp1251(S("Name=\"ООО «Рассвет» \""))));
    EXPECT_TRUE(bytes.contains(ToCp1251(S("BookKeeper=Иванова И. И."))));
    EXPECT_FALSE(bytes.contains(S("Рассвет").toUtf8())) << "the file stays in Windows-1251";
    // A fresh setup reads the file back. It must keep the quoted name's trailing blank, the fields
    // typed in the dialog, and INN from the original file, which the dialog did not touch.
    TqxfSetup again(paths_);
    EXPECT_EQ(again.Name, S("ООО «Рассвет» "));
    EXPECT_EQ(again.Phone2, S("55-12-34"));
    EXPECT_EQ(again.INN, S("6901000000"));
    EXPECT_EQ(again.BookKeeper, S("Иванова И. И."));
}

TEST_F(SettingsDialogTest, ALogoThatCannotBeReadIsReportedAndTheOldOneStays) {
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir("logo.png")));
    ASSERT_TRUE(red.save(dir("logo.bmp")));
    auto write = [this](const char* name, const QByteArray& bytes) {
        QFile f(dir(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The SVG is well-formed, broken.bmp starts like a BMP but holds no image, and the WMF file
    // holds bytes that form no picture.
    write("logo.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="30">)"
                      R"(<rect width="60" height="30" fill="blue"/></svg>)");
    write("broken.bmp", "BM not a picture at all");
    write("logo.wmf", QByteArray(64, '\x01'));

    TqxfSetup& setup = load();
    // Fill must preview the logo already stored in the setup before any new file is chosen.
    setup.Logo = dir("logo.bmp");
    TFirmInfoDlg dialog;
    dialog.Fill(setup);
    ASSERT_NE(dialog.Preview()->pixmap().toImage(), QImage()) << "the stored logo is previewed";
    auto* logo = dialog.findChild<QLineEdit*>("LogoEdit");
    struct Case {
        const char* File;
        bool Readable;
    } cases[] = {{"logo.png", true}, {"broken.bmp", false}, {"logo.svg", true}, {"logo.wmf", false}};
    // The cases run in order: png is accepted, broken.bmp keeps the png, svg is accepted, and wmf
    // keeps the svg. Messages are cleared on each pass, so lastText refers to the current file.
    // The preview never becomes empty, even after a refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const QString before = logo->text();
        messages_.clear();
        EXPECT_EQ(dialog.SetLogoFile(dir(QString::fromLatin1(c.File))), c.Readable);
        EXPECT_EQ(logo->text(), c.Readable ? dir(QString::fromLatin1(c.File)) : before);
        EXPECT_FALSE(dialog.Preview()->pixmap().isNull());
        if (!c.Readable)
            EXPECT_TRUE(messages_.lastText().startsWith(S("Не удалось прочитать рисунок из файла")))
                << messages_.lastText().toStdString();
        else
            EXPECT_TRUE(messages_.Records.empty());
    }
    // The file filter must offer each of these patterns.
    for (const char* pattern : {"*.bmp", "*.wmf", "*.png", "*.jpg", "*.svg"})
        EXPECT_TRUE(TFirmInfoDlg::LogoFilter().contains(QString::fromLatin1(pattern))) << pattern;
}

TEST_F(SettingsDialogTest, TheFtpPasswordIsNeverShownNorLoggedAndIsStoredInHexadecimal) {
    writeIni("[FTP]\r\nftpHost=ftp.example.org\r\n");
    TqxfSetup& setup = load();
    const QString password = S("Пароль-42");
    setup.ftpPassword = password;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture. The
    // collected lines therefore go into a static list, which is cleared here.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    QString shown;
    int echo = -1;
    // The handler records the masked text and echo mode before changing the password, the port and
    // TLS.
    OnNextModal("qx::TFTPSetupDlg", [&](QWidget& w) {
        auto* edit = w.findChild<QLineEdit*>("PasswordEdit");
        shown = edit->displayText();
        echo = edit->echoMode();
        edit->setText(password + "!");
        w.findChild<QSpinBox*>("PortEdit")->setValue(2121);
        auto* tls = w.findChild<QCheckBox*>("UseTLSCheck");
        // The INI file has no TLS key, so the dialog must start with TLS off.
        EXPECT_FALSE(tls->isChecked()) << "a server set before encryption existed keeps plain FTP";
        tls->setChecked(true);
        click(w, "OkBut");
    });
    TFTPSetupDlg dialog;
    ASSERT_TRUE(dialog.Execute());
    setup.Save();
    // The previous handler is restored only after Save, so anything Save logs is captured too.
    qInstallMessageHandler(previous);
    EXPECT_EQ(echo, int(QLineEdit::Password));
    EXPECT_FALSE(shown.contains(S("Пароль"))) << shown.toStdString();
    EXPECT_EQ(setup.ftpPassword, password + "!");
    EXPECT_EQ(setup.ftpPort, 2121);
    EXPECT_EQ(setup.ftpHost, "ftp.example.org");
    // Every Qt log line and every error or info message of the run is searched for the password.
    for (const QString& line : logged + messages_.texts(MessageKind::Error) + messages_.texts(MessageKind::Info))
        EXPECT_FALSE(line.contains(S("Пароль-42"))) << line.toStdString();
    const QByteArray bytes = iniBytes();
    EXPECT_FALSE(bytes.contains(ToCp1251(password)));
    // The new password, "Пароль-42!", must appear in the file only as its EncodeHexText form.
    EXPECT_TRUE(bytes.contains(("ftpPassword=" + EncodeHexText(password + "!")).toLatin1()));
    EXPECT_TRUE(setup.ftpUseTLS);
    EXPECT_TRUE(bytes.contains("ftpUseTLS=1"));
}

// Names are shown one group per row counting from 1, so row 9 shows the default "Группа #10".
// Editing row 1 sets PriceGroupNames[1], which is written under the key 2.
TEST_F(SettingsDialogTest, PriceGroupNamesAreEditedOnTheirTabAndWrittenToTheIniFile) {
    writeIni(ToCp1251(S("[PriceGroupNames]\r\n1=Опт\r\n")));
    TqxfSetup& setup = load();
    CatalogFixture catalog(QString::fromUtf8(kReference));
    OnNextModal("qx::TPriceGroupDlg", [&](QWidget& w) {
        auto& dialog = static_cast<TPriceGroupDlg&>(w);
        EXPECT_EQ(dialog.Tabs()->currentIndex(), 0) << "the groups tab comes first";
        EXPECT_EQ(dialog.NamesGrid()->item(0, 1)->text(), S("Опт"));
        EXPECT_EQ(dialog.NamesGrid()->item(9, 1)->text(), S("Группа #10"));
        dialog.NamesGrid()->item(1, 1)->setText(S("Дилер"));
        click(w, "OkBut");
    });
    TPriceGroupDlg dialog(catalog.dm().T_PriceGrp);
    dialog.Execute();
    EXPECT_EQ(setup.PriceGroupNames[1], S("Дилер"));
    EXPECT_TRUE(iniBytes().contains(ToCp1251(S("2=Дилер"))));
}

// The record clipboard is shared by the whole run, so TearDown empties it to keep one test's copy
// out of the next. dm_ is bound after catalog_ because it is declared after it.
class ReferenceGridTest : public ::testing::Test {
protected:
    void TearDown() override { RecClipBoard().Clear(); }
    CatalogFixture catalog_{QString::fromUtf8(kReference)};
    TDM& dm_ = catalog_.dm();
};

// Ctrl+C copies row 0 into the record clipboard and Insert opens a new row after the two groups.
// Ctrl+V fills that row, GroupID 1 included. Return therefore fails on the duplicate key: the
// model keeps three rows while the table still has two. A new code of 3 lets the post go through,
// and Reduce_1 -5 comes along with the copy. If a cell editor has focus, Return goes to it.
TEST_F(ReferenceGridTest, APriceGroupIsPastedAsANewRowThroughTheRecordClipboard) {
    TPriceGroupDlg dialog(dm_.T_PriceGrp);
    dialog.show();
    TCatalogGrid& grid = *dialog.Grid();
    TCatalogGridModel& model = *dialog.Model();
    EXPECT_EQ(grid.horizontalHeader()->count() - grid.horizontalHeader()->hiddenSectionCount(), 3);
    grid.SetCurrentRow(0);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(RecClipBoard().Count(), 1);
    QTest::keyClick(&grid, Qt::Key_Insert);
    ASSERT_EQ(model.State(), DataSetState::Insert);
    EXPECT_EQ(grid.CurrentRow(), 2);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.data(model.index(2, model.FieldIndex("Name"))).toString(), S("Опт"));

    // The copy still has the first row's code: the post is refused and the new row stays.
    catalog_.Messages.clear();
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(catalog_.Messages.lastText(), S("Запись с ключом [GroupID] = 1 уже есть в таблице [PriceGrp]!"));
    EXPECT_EQ(model.State(), DataSetState::Insert);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(dm_.T_PriceGrp.RowCount(), 2);

    typeInto(grid, 2, "GroupID", "3");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key_Return);
    ASSERT_TRUE(grid.PostEdits());
    EXPECT_EQ(model.State(), DataSetState::Browse);
    EXPECT_EQ(stored(dm_.T_PriceGrp, "GroupID", 3, "Name"), S("Опт"));
    EXPECT_EQ(stored(dm_.T_PriceGrp, "GroupID", 3, "Reduce_1"), "-5");
    EXPECT_EQ(dm_.T_PriceGrp.RowCount(), 3);
}

// Another workstation changed an article while this one showed it: the edit is refused naming who
// changed it, the grid shows the stored price, and an edit made on that is written.
TEST_F(ReferenceGridTest, AnArticleChangedOnAnotherWorkstationIsNotOverwrittenAndShowsWhatIsStored) {
    TCatalogDlg dialog(dm_.T_Catalog, dm_.T_Currency, dm_.T_PriceGrp);
    dialog.show();
    TCatalogGrid& grid = *dialog.Grid();
    TCatalogGridModel& model = *dialog.Model();
    {
        // A second connection to the same catalog directory changes A-1's price to 20. It closes
        // at the end of this scope, before this grid posts an edit based on the old price.
        TDM other;
        other.Connect(catalog_.CatalogDir(), QString(), QString());
        other.T_Catalog.Open();
        other.T_Catalog.UpdateRow(other.T_Catalog.Locate("ID", {"A-1"}), {{"Price", 20}});
    }
    catalog_.Messages.clear();
    // The refused post returns the grid to Browse showing the stored 20. The same typed edit, now
    // made on that row, is written.
    typeInto(grid, 0, "Price", "14,75");
    EXPECT_FALSE(grid.PostEdits());
    const QString refusal = catalog_.Messages.texts(MessageKind::Error).value(0);
    EXPECT_TRUE(
        refusal.startsWith(S("Запись таблицы [Catalog] изменена другим пользователем: ") + CurrentUserAndHost()))
        << refusal.toStdString();
    EXPECT_EQ(model.State(), DataSetState::Browse);
    EXPECT_TRUE(model.data(model.index(0, model.FieldIndex("Price"))).toString().startsWith("20"))
        << model.data(model.index(0, model.FieldIndex("Price"))).toString().toStdString();
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-1", "Price"), "20");

    typeInto(grid, 0, "Price", "14,75");
    ASSERT_TRUE(grid.PostEdits());
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-1", "Price"), "14,75");
}

TEST_F(ReferenceGridTest, AnArticlePriceIsEditedABadOneRefusedWithTheRowKeptAndACancelWritesNothing) {
    TCatalogDlg dialog(dm_.T_Catalog, dm_.T_Currency, dm_.T_PriceGrp);
    dialog.show();
    TCatalogGrid& grid = *dialog.Grid();
    TCatalogGridModel& model = *dialog.Model();
    // Titles are taken in visual order, skipping hidden columns. Two columns share the title
    // "Цена". The lookup fields resolve currency 1 to "руб" and price group 2 to "Розница".
    QStringList titles;
    for (int visual = 0; visual < grid.horizontalHeader()->count(); ++visual) {
        const int logical = grid.horizontalHeader()->logicalIndex(visual);
        if (!grid.isColumnHidden(logical)) titles << model.FieldTitle(logical);
    }
    EXPECT_EQ(titles.join("|"), S("Артикул|Артикул производителя #1|Артикул производителя #2|Артикул производителя #3|"
                                  "Цена|Цена|Ценовая группа|Наименование|Ед.изм.|Фиктивный"));
    EXPECT_EQ(model.Text(0, "CurrencyLookup"), S("руб"));
    EXPECT_EQ(model.Text(1, "PriceGroupLookup"), S("Розница"));

    // A price with the decimal comma is written when the row is left.
    typeInto(grid, 0, "Price", "14,75");
    // Moving to another row posts the edit. qWait gives the event loop a turn before the state is
    // checked.
    grid.SetCurrentRow(1);
    QTest::qWait(20);
    EXPECT_EQ(model.State(), DataSetState::Browse);
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-1", "Price"), "14,75");

    // A price that is not a number: the message, the typed text kept, the row still in edit.
    catalog_.Messages.clear();
    typeInto(grid, 1, "Price", "3,5руб");
    EXPECT_FALSE(grid.PostEdits());
    EXPECT_EQ(catalog_.Messages.texts(MessageKind::Error).value(0),
              S("Значение [3,5руб] не подходит для поля [Price] таблицы [Catalog]!"));
    EXPECT_EQ(model.State(), DataSetState::Edit);
    EXPECT_EQ(model.PendingRow(), 1);
    EXPECT_EQ(model.data(model.index(1, model.FieldIndex("Price"))).toString(), S("3,5руб"));
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-2", "Price"), "3");
    QTest::qWait(20);  // the editor opens again on what was typed
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(model.index(1, model.FieldIndex("Price"))));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), S("3,5руб"));

    // The navigator's cancel, or Escape, drops the row: nothing is written.
    grid.NavigatorClick(TNavigateBtn::nbCancel);
    EXPECT_EQ(model.State(), DataSetState::Browse);
    typeInto(grid, 1, "Price", "99");
    commitCell(grid);
    typeInto(grid, 1, "Name", S("Запор изменённый"));
    commitCell(grid);
    EXPECT_EQ(model.State(), DataSetState::Edit);
    EXPECT_EQ(model.Text(1, "Name"), S("Запор основной")) << "the view's own rows are the table's";
    EXPECT_EQ(model.data(model.index(1, model.FieldIndex("Name"))).toString(), S("Запор изменённый"));
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(model.State(), DataSetState::Browse);
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-2", "Price"), "3");
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-2", "Name"), S("Запор основной"));
    EXPECT_EQ(model.Text(1, "Name"), S("Запор основной"));
}

TEST_F(ReferenceGridTest, TheArticlesListsSearchAndDeleteWorkOnTheCurrentArticle) {
    TCatalogDlg dialog(dm_.T_Catalog, dm_.T_Currency, dm_.T_PriceGrp);
    dialog.show();
    TCatalogGrid& grid = *dialog.Grid();
    TCatalogGridModel& model = *dialog.Model();
    grid.SetCurrentRow(2);
    // Row 2 is A-3, whose currency is 1. Choosing currency 2 updates its lookup text to "EUR"
    // before the post writes both keys.
    EXPECT_EQ(dialog.CurrencyCombo()->Key(), "1");
    Choose(*dialog.CurrencyCombo(), "2");
    Choose(*dialog.PriceGroupCombo(), "2");
    EXPECT_EQ(model.data(model.index(2, model.FieldIndex("CurrencyLookup"))).toString(), "EUR");
    ASSERT_TRUE(grid.PostEdits());
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-3", "Currency"), "2");
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-3", "PriceGrp"), "2");

    // The search matches names and the Article field case-insensitively. "пет" finds "Петля", "b-"
    // finds A-3 through its article B-7, and "ПЛАНКА" finds A-3 by name. An empty search shows all
    // three, and an unmatched text shows none.
    struct Case {
        const char* Text;
        const char* Articles;
    } searches[] = {{"пет", "A-1"}, {"b-", "A-3"}, {"ПЛАНКА", "A-3"}, {"", "A-1 A-2 A-3"}, {"нет такого", ""}};
    for (const Case& c : searches) {
        dialog.SearchEdit()->setText(S(c.Text));
        QStringList ids;
        for (int r = 0; r < model.rowCount(); ++r)
            ids << model.Text(r, "ID");
        EXPECT_EQ(ids.join(' '), QString::fromLatin1(c.Articles)) << c.Text;
    }
    dialog.SearchEdit()->clear();

    grid.SetCurrentRow(1);
    // The first Ctrl+Delete is answered No and the second Yes, so only the second removes A-2 from
    // the table and the grid.
    catalog_.Messages.ConfirmAnswers = {false, true};
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(catalog_.Messages.texts(MessageKind::Confirm), QStringList{S("Удалить запись?")});
    EXPECT_EQ(dm_.T_Catalog.RowCount(), 3) << "Cancel deletes nothing";
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(stored(dm_.T_Catalog, "ID", "A-2", "Name"), "<none>");
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ReferenceGridTest, GridKeysCopyAndPasteTheCurrentCellThroughTheClipboard) {
    TCurrencyDlg dialog(dm_.T_Currency);
    dialog.show();
    TCatalogGrid& grid = *dialog.Grid();
    TCatalogGridModel& model = *dialog.Model();
    // Ctrl+Insert copies the current cell as shown, with the decimal comma. Shift+Insert pastes
    // into row 0, which puts the row in Edit without a cell editor.
    grid.setCurrentIndex(model.index(1, model.FieldIndex("Value")));
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "95,5");
    grid.setCurrentIndex(model.index(0, model.FieldIndex("Value")));
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(model.State(), DataSetState::Edit);
    EXPECT_EQ(model.data(model.index(0, model.FieldIndex("Value"))).toString(), "95,5");
    dialog.reject();  // the row being edited is written on closing, with either button
    EXPECT_EQ(stored(dm_.T_Currency, "ID", 1, "Value"), "95,5");
}

// Enter in the rates grid is the dialog's OK whenever no cell editor is open; the row still being
// edited is written on the way.
TEST_F(ReferenceGridTest, ARateTypedWithTheKeyboardIsWrittenAndEnterInTheGridThenClosesWithOk) {
    TCurrencyDlg dialog(dm_.T_Currency);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    TCatalogGrid& grid = *dialog.Grid();
    // Down and Right lead to row 1's rate. The first typed "9" opens the editor and becomes its
    // first character, so with "6,5" the stored value is 96,5.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClicks(&grid, "9");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid) << "a typed key opens the cell's editor";
    QTest::keyClicks(editor, "6,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the editor only ends the cell";
    EXPECT_FALSE(grid.Editing());
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << "with no cell editor open, Enter is the dialog's OK";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(dm_.T_Currency, "ID", 2, "Value"), "96,5");
}

// Escape takes back the edit first, one step at a time: the open cell, then the row being edited;
// only with nothing being edited does it close the dialog, as Cancel, leaving the stored rate.
TEST_F(ReferenceGridTest, EscapeInTheRatesGridCancelsTheEditBeforeItClosesTheDialog) {
    TCurrencyDlg dialog(dm_.T_Currency);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    TCatalogGrid& grid = *dialog.Grid();
    TCatalogGridModel& model = *dialog.Model();
    // The "7" opens an editor that Escape discards, leaving 95,5. Pasting "80" then changes the
    // row without an editor, so the next Escape cancels the row and the last one closes the
    // dialog.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClicks(&grid, "7");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(dialog.isVisible()) << "Escape in the editor cancels only the cell";
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(model.data(model.index(1, model.FieldIndex("Value"))).toString(), "95,5");
    // A row changed through the clipboard is being edited without a cell editor.
    QApplication::clipboard()->setText("80");
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(model.State(), DataSetState::Edit);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape cancels the row being edited";
    EXPECT_EQ(model.State(), DataSetState::Browse);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "with nothing being edited, Escape is the dialog's Cancel";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(stored(dm_.T_Currency, "ID", 2, "Value"), "95,5");
}

// The single shot rejects the modal dialog after 30 ms so that Execute returns. The width must fit
// the bold caption plus four title-bar heights.
TEST_F(ReferenceGridTest, TheRatesDialogIsWideEnoughToShowItsCaptionWithTheDate) {
    TCurrencyDlg dialog(dm_.T_Currency);
    const QString caption = "Курсы валют на 14.12.2026";
    QTimer::singleShot(30, &dialog, &QDialog::reject);
    dialog.Execute(caption);
    EXPECT_EQ(dialog.windowTitle(), caption);
    QFont bold = dialog.font();
    bold.setBold(true);
    // The caption beside the icon and the title bar's three buttons.
    const int buttons = 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(caption) + buttons);
}

// Rows are read as "name=value" in grid order. The build row is compared with GetExeVersion, so it
// follows the binary under test.
TEST(AboutDlg, TheGridShowsTheVersionsAndStamps) {
    TAboutDlg dialog;
    QStringList rows;
    for (int r = 0; r < dialog.Grid()->rowCount(); ++r)
        rows << dialog.Grid()->item(r, 0)->text() + "=" + dialog.Grid()->item(r, 1)->text();
    EXPECT_EQ(rows, (QStringList{S("Версия=3.80"), S("Сборка=") + GetExeVersion(), S("Редакция=Русская"),
                                 S("Версия *.qxf370=26.12.2019"), S("Версия *.qsf370=06.10.2015"),
                                 S("Модификация=3.80.5.400")}));
    EXPECT_EQ(dialog.windowTitle(), S("О программе"));
}

class CurrencyFrameTest : public DesktopTest {};

// AutoLoadCurrency must be on, which is what makes the frame open the rates dialog at start. The
// handler sees exactly one row, the EUR rate appended after StartFrame, and types 91,25 into it.
// After OK, the rates file exists in the server directory and the stored rate date is today.
TEST_F(CurrencyFrameTest, ARateEditedAtStartIsStoredAndOkWritesTheRateDate) {
    AddConfig("DUV");
    LoadConfig();
    ScopedDialogCommand real("CurrencyItem", realRates_);
    ASSERT_TRUE(qx::Setup().AutoLoadCurrency);
    const QString file = Paths().ServerDir + "/Quarnix.lcu";
    QString caption;
    OnNextModal("qx::TCurrencyDlg", [&](QWidget& w) {
        auto& dialog = static_cast<TCurrencyDlg&>(w);
        caption = w.windowTitle();
        ASSERT_EQ(dialog.Model()->rowCount(), 1);
        typeInto(*dialog.Grid(), 0, "Value", "91,25");
        click(w, "OkBut");
    });
    StartFrame();
    dm_->T_Currency.AppendRow({{"ID", 3}, {"Name", "EUR"}, {"Value", 90}});
    Pump();
    QTest::qWait(50);
    EXPECT_EQ(caption, S("Курсы валют на ") + FormatShortDate(Today()));
    EXPECT_EQ(stored(dm_->T_Currency, "ID", 3, "Value"), "91,25");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ReadRateDate(), Today());
}

}  // namespace
}  // namespace qx
