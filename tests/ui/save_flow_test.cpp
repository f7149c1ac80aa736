// save_flow_test.cpp — saving and opening through the real frame, as a user does it: the frame's
// commands, questions answered through the recorder, file dialogs answered through the same set-up
// the real dialog applies; then the files on disk and the registry are checked, not the widgets.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSysInfo>

#include "desktop_fixture.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "registry/order_registry.h"
#include "set_furn_fixture.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "support/test_text.h"
#include "ui/order_form.h"
#include "ui/order_prop_dlg.h"
#include "ui/order_selection_form.h"

namespace qx {
namespace {

// How the save or open dialog was set up when it was shown.
struct TDialogSeen {
    QString Title;
    QString Directory;
    QString DefaultSuffix;
    QStringList Filters;
    QString Proposed;
};

class SaveFlowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        FillCatalog("DUV", QString::fromUtf8(kSetFurnCatalog));
        LoadConfig();
        StartFrame();
        ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
        ASSERT_TRUE(QDir().mkpath(dir("Elsewhere")));
        // The user types an answer into the dialog as the program set it up; with no scripted answer
        // the user confirms the name the dialog proposes.
        frame_->SetFileDialogRunner([this](QFileDialog& dialog) {
            seen_.push_back({dialog.windowTitle(), QDir(dialog.directory()).absolutePath(), dialog.defaultSuffix(),
                             dialog.nameFilters(), QFileInfo(dialog.selectedFiles().value(0)).fileName()});
            const QString typed = typed_.isEmpty() ? seen_.back().Proposed : typed_.takeFirst();
            return AnswerFileDialog(dialog, typed);
        });
        qx::Setup().AutoReg = true;
        registry_.emplace(Paths().RegistryDir);
    }

    void TearDown() override {
        registry_.reset();
        DesktopTest::TearDown();
    }

    QString orders(const QString& name) const { return QDir(Paths().OrdersDir).filePath(name); }

    // An order file as another session left it, registered when asked.
    void writeOrder(const QString& file, const QString& no, bool registered) {
        TqxfOrder order;
        order.No = no;
        order.Customer = "Иванов";
        order.Currency = 1;
        order.Currencies = {TqxfCurrencyItem{1, 1}};
        ASSERT_TRUE(order.SaveToFile(file));
        if (registered) {
            ASSERT_TRUE(RegisterOrder(*registry_, order, file, QString(), false, true));
        }
    }

    // Opens a file through "Открыть" with the given filter; the window it opened in, if any.
    TMdiChildForm* open(const QString& file, int filter = 1) {
        Pump();
        const QList<TMdiChildForm*> before = frame_->Children();
        typed_ = {file};
        frame_->OpenFiles(filter);
        Pump();
        for (TMdiChildForm* child : frame_->Children())
            if (!before.contains(child)) return child;
        return nullptr;
    }

    std::optional<TqxfOrderRegistry> registry_;
    std::vector<TDialogSeen> seen_;
    QStringList typed_;
};

// Open an order, change "Заказ №" in "Реквизиты", Ctrl+S, accept the rename: the file is the new
// number with the order's extension in the orders folder, and the registry row opens it.
TEST_F(SaveFlowTest, ARenamedOrderIsSavedAsAnOrderFileOfItsNewNumberThatTheRegistryOpens) {
    writeOrder(orders("A1.qfo370"), "A1", true);
    auto* window = qobject_cast<TOrderForm*>(open(orders("A1.qfo370")));
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Order().No, "A1");

    OnNextModal("qx::TOrderPropDlg", [](QWidget& w) {
        auto& dialog = static_cast<TOrderPropDlg&>(w);
        dialog.OrderNoEdit()->setText("A2");
        dialog.accept();
    });
    window->OpenProperties();
    Pump();
    ASSERT_EQ(window->Order().No, "A2") << messages_.lastText().toStdString();
    seen_.clear();
    messages_.clear();
    messages_.ConfirmAnswers = {true};  // "Изменился номер заказа…"
    frame_->SaveCommand();
    Pump();

    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].Title, "Сохранить заказ...");
    EXPECT_EQ(seen_[0].Directory, QDir(Paths().OrdersDir).absolutePath());
    EXPECT_EQ(seen_[0].DefaultSuffix, "qfo370");
    EXPECT_EQ(seen_[0].Filters.value(0), "Заказ (*.qfo370)");
    EXPECT_EQ(seen_[0].Proposed, "A2.qfo370") << "the dialog proposes the number with the default suffix";
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{S("Изменился номер заказа. Переименовать файл согласно нового номера?")});
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty()) << messages_.lastText().toStdString();

    QStringList files = QDir(Paths().OrdersDir).entryList({"A*"}, QDir::Files);
    files.removeIf([](const QString& name) { return name.endsWith(".lock"); });
    EXPECT_EQ(files, QStringList{"A2.qfo370"}) << "the order file alone, with its extension";
    EXPECT_EQ(window->FileName(), orders("A2.qfo370"));
    const std::optional<TRegRow> row = registry_->Find("A2");
    ASSERT_TRUE(row);
    EXPECT_FALSE(registry_->Find("A1"));
    const QString file = OpenRegOrder(*row);
    ASSERT_EQ(file, orders("A2.qfo370"));
    EXPECT_EQ(DocumentKindOfFile(file), TDocumentKind::Order);
    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(saved.No, "A2");
}

// "Сохранить как…" into another folder where the orders folder holds a registered order of that
// name: the program says where the file goes and asks about exactly that file; No replaces nothing.
TEST_F(SaveFlowTest, SaveAsIntoAnotherFolderAsksAboutTheFileItWouldReplaceInTheOrdersFolder) {
    writeOrder(orders("05-doors.qfo370"), "DEMO-005", true);
    const QByteArray before = [&] {
        QFile f(orders("05-doors.qfo370"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    writeOrder(dir("Elsewhere/DEMO-004.qfo370"), "DEMO-004", false);
    auto* window = qobject_cast<TOrderForm*>(open(dir("Elsewhere/DEMO-004.qfo370")));
    ASSERT_TRUE(window);

    messages_.clear();
    messages_.ConfirmAnswers = {false};
    typed_ = {dir("Elsewhere/05-doors.qfo370")};
    frame_->SaveAsCommand();
    Pump();
    const QString replaced = QDir::toNativeSeparators(orders("05-doors.qfo370"));
    ASSERT_EQ(messages_.texts(MessageKind::Confirm).size(), 1) << messages_.lastText().toStdString();
    const QString question = messages_.texts(MessageKind::Confirm).front();
    EXPECT_TRUE(question.startsWith(S("Заказы хранятся в папке заказов "))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(S("Файл ") + replaced + S(" уже существует! Переписать поверх?")))
        << question.toStdString();
    QFile after(orders("05-doors.qfo370"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "DEMO-005 replaced";
    EXPECT_EQ(window->FileName(), dir("Elsewhere/DEMO-004.qfo370"));
    EXPECT_EQ(RegFileToPath(registry_->Find("DEMO-005")->OrderFile), orders("05-doors.qfo370"));

    // A free name: said where it goes, then saved there with the order's extension.
    messages_.clear();
    messages_.ConfirmAnswers = {true};
    typed_ = {dir("Elsewhere/D4")};
    frame_->SaveAsCommand();
    Pump();
    EXPECT_TRUE(messages_.texts(MessageKind::Confirm).value(0).endsWith(S("Заказ будет сохранен в файл D4.qfo370.")))
        << messages_.lastText().toStdString();
    EXPECT_EQ(window->FileName(), orders("D4.qfo370"));
    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(orders("D4.qfo370")));
    EXPECT_EQ(saved.No, "DEMO-004");
    EXPECT_EQ(RegFileToPath(registry_->Find("DEMO-004")->OrderFile), orders("D4.qfo370"));
}

// The window's lock vanished and another workstation took the name, or the file was rewritten
// behind the window: the save refuses, offers "Сохранить как…", and the other lock stays.
TEST_F(SaveFlowTest, ASaveOverAFileWhoseLockOrContentChangedBehindTheWindowRefusesAndOffersSaveAs) {
    const QByteArray foreign = "4711\nquarnix\nWS-3\nmachine\nboot\nuser=ivanova\nsince=2025-03-12T11:05:00.000Z\n";
    struct Case {
        const char* Name;
        bool StealLock;
        const char* Expected;
    };
    const Case cases[] = {
        {"lock taken", true, "Блокировка файла заказа "},
        {"file rewritten", false, "Файл заказа "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = orders(QStringLiteral("L-%1.qfo370").arg(c.StealLock));
        const QString no = QStringLiteral("L-%1").arg(c.StealLock);
        writeOrder(file, no, false);
        auto* window = qobject_cast<TOrderForm*>(open(file));
        ASSERT_TRUE(window);
        messages_.clear();
        OnNextModal("qx::TOrderPropDlg", [](QWidget& w) {
            auto& dialog = static_cast<TOrderPropDlg&>(w);
            dialog.CustomerEdit()->setText("Петров");
            dialog.accept();
        });
        window->OpenProperties();
        Pump();
        ASSERT_FALSE(window->Saved());

        const QString lockFile = TqxfDocumentLock::LockFileName(file);
        if (c.StealLock) {
            ASSERT_TRUE(QFile::remove(lockFile));
            QFile lock(lockFile);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(foreign);
        } else {
            writeOrder(file, no + "-другой", false);
        }
        QFile disk(file);
        ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
        const QByteArray onDisk = disk.readAll();
        disk.close();

        // No: nothing is written.
        messages_.clear();
        messages_.ConfirmAnswers = {false};
        seen_.clear();
        frame_->SaveCommand();
        Pump();
        ASSERT_EQ(messages_.texts(MessageKind::Confirm).size(), 1);
        EXPECT_TRUE(messages_.texts(MessageKind::Confirm).front().startsWith(S(c.Expected)))
            << messages_.lastText().toStdString();
        EXPECT_TRUE(messages_.texts(MessageKind::Confirm).front().endsWith(S("Сохранить его под другим именем?")));
        EXPECT_TRUE(seen_.empty());
        ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
        EXPECT_EQ(disk.readAll(), onDisk) << "saved over the other workstation's file";
        disk.close();
        EXPECT_FALSE(window->Saved());

        // Yes: the save dialog, and the order under another name.
        messages_.clear();
        messages_.ConfirmAnswers = {true};
        typed_ = {no + "-мой"};
        frame_->SaveCommand();
        Pump();
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0].Title, "Сохранить заказ...");
        EXPECT_EQ(window->FileName(), orders(no + "-мой.qfo370"));
        EXPECT_TRUE(window->Saved());
        ASSERT_TRUE(disk.open(QIODevice::ReadOnly));
        EXPECT_EQ(disk.readAll(), onDisk);
        disk.close();

        window->SubWindow()->close();
        Pump();
        if (c.StealLock) {
            QFile lock(lockFile);
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly)) << "the other workstation's lock was deleted";
            EXPECT_EQ(lock.readAll(), foreign);
        }
    }
}

// An order open on another workstation, saved read-only under another file name with the
// original's number: refused before a byte is written.
TEST_F(SaveFlowTest, AReadOnlyCopyUnderTheOriginalsNumberIsRefusedBeforeItIsWritten) {
    writeOrder(orders("R1.qfo370"), "R1", true);
    {
        QFile lock(TqxfDocumentLock::LockFileName(orders("R1.qfo370")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("4711\nquarnix\nWS-3\nmachine\nboot\nuser=ivanova\nsince=2025-03-12T11:05:00.000Z\n");
    }
    messages_.ConfirmAnswers = {true};  // "Открыть только для просмотра?"
    auto* window = qobject_cast<TOrderForm*>(open(orders("R1.qfo370")));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->IsReadOnly());

    messages_.clear();
    typed_ = {"R1-copy"};
    OnNextModal("qx::TOrderPropDlg", [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    frame_->SaveCommand();
    Pump(5);
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList{S("Заказ с номером R1 был зарегистрирован ") +
                                                               registry_->Find("R1")->RegDate.toString("dd.MM.yyyy") +
                                                               S("!\r\nУкажите другой номер заказа.")});
    EXPECT_FALSE(QFileInfo::exists(orders("R1-copy.qfo370"))) << "two files carry one number";
    EXPECT_EQ(RegFileToPath(registry_->Find("R1")->OrderFile), orders("R1.qfo370"));
}

// A selection chosen under the order filter opens as a selection; an order under the selection
// filter as an order.
TEST_F(SaveFlowTest, AFileOpensAsWhatItsOwnHeaderSaysWhateverTheFilter) {
    TqxfOrderSelection selection;
    selection.No = "S1";
    ASSERT_TRUE(selection.SaveToFile(dir("Elsewhere/S1.qfs370")));
    writeOrder(dir("Elsewhere/B1.qfo370"), "B1", false);

    TMdiChildForm* opened = open(dir("Elsewhere/S1.qfs370"), 1);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->Kind(), TChildKind::Selection);
    EXPECT_EQ(static_cast<TOrderSelectionForm*>(opened)->Selection().No, "S1");
    opened = open(dir("Elsewhere/B1.qfo370"), 3);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->Kind(), TChildKind::Order);
    EXPECT_EQ(static_cast<TOrderForm*>(opened)->Order().No, "B1");
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty()) << messages_.lastText().toStdString();
}

}  // namespace
}  // namespace qx
