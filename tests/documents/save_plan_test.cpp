// save_plan_test.cpp — where a save goes and what it may touch, decided before a byte is written:
// names chosen in other folders, names without or with the wrong extension, renames over existing
// files, registered numbers, a lock that is not ours any more and a file changed behind the window;
// and what a file is by its own header.
#include "documents/save_plan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "support/test_text.h"

namespace qx {
namespace {

// Each test gets a fresh temporary folder with Orders/A1, Orders/05-doors holding order DEMO-005,
// and Other/B7. It also gets a message handler that records what a plan reports.
class SavePlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(QDir(tmp_.path()).mkpath("Orders"));
        ASSERT_TRUE(QDir(tmp_.path()).mkpath("Other"));
        write(path("Orders/A1.qfo370"), "order A1");
        write(path("Orders/05-doors.qfo370"), "order DEMO-005");
        write(path("Other/B7.qfo370"), "order B7");
    }

    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Paths are cleaned so that they compare equal to the paths the plan builds.
    QString path(const QString& relative) const { return QDir::cleanPath(tmp_.filePath(relative)); }

    // An order A1 saved before in Orders/A1.qfo370.
    TSaveRequest savedOrder() const {
        // A plain save of an already saved order whose number has not changed, in the orders
        // folder.
        TSaveRequest request;
        request.Kind = TDocumentKind::Order;
        request.No = "A1";
        request.PrevNo = "A1";
        request.CurrentFile = path("Orders/A1.qfo370");
        request.Untitled = false;
        request.DocumentsDir = path("Orders");
        return request;
    }

    // Registry rows: number → file relative to the temporary folder.
    TNumberLookup registry(std::map<QString, QString> rows) const {
        // The lambda copies the rows, so it outlives this call. Lookups upper-case the number, so
        // the keys must be written in upper case.
        return [this, rows](const QString& no) -> std::optional<TRegisteredNumber> {
            const auto found = rows.find(no.toUpper());
            if (found == rows.end()) return std::nullopt;
            // Every found row reports the same registration date, and the refusal text quotes it.
            return TRegisteredNumber{path(found->second), "01.02.2025"};
        };
    }

    QTemporaryDir tmp_;
    // messages_ is declared before scoped_, so the handler exists when the scope installs it and
    // outlives the scope on destruction.
    RecordingMessageHandler messages_;
    ScopedMessageHandler scoped_{messages_};
};

// One save case: the kind, the current file, a save-as or rename target, and the expected target,
// replaced file, renamed-from file, move to the orders folder and question prefix.
struct TargetCase {
    const char* Name;
    TDocumentKind Kind;
    const char* Current;    // relative; empty: a new document
    const char* Requested;  // save-as
    const char* RenameTo;   // a plain save that renames
    const char* Target;
    const char* Replaces;
    const char* RenamedFrom;
    bool Moved;
    const char* Question;  // the start of the question asked first; empty: none
};

TEST_F(SavePlanTest, TheTargetHasItsKindsExtensionAndItsFolderAndEveryReplacedFileIsNamed) {
    // The question shows folders and files with native separators, so the expected parts are
    // converted the same way.
    const QString orders = QDir::toNativeSeparators(path("Orders"));
    const QString doors = QDir::toNativeSeparators(path("Orders/05-doors.qfo370"));
    const TargetCase cases[] = {
        // Another folder's name goes to the orders folder: said first, and the file there is asked about.
        {"save-as over a registered order of the orders folder", TDocumentKind::Order, "Orders/A1.qfo370",
         "Other/05-doors.qfo370", "", "Orders/05-doors.qfo370", "Orders/05-doors.qfo370", "", true,
         "Заказы хранятся в папке заказов "},
        {"save-as without extension in another folder", TDocumentKind::Order, "Orders/A1.qfo370", "Other/new", "",
         "Orders/new.qfo370", "", "", true, "Заказы хранятся в папке заказов "},
        // The save dialog itself asked about a file of the folder it showed.
        {"save-as over a file the dialog showed", TDocumentKind::Order, "", "Orders/05-doors.qfo370", "",
         "Orders/05-doors.qfo370", "Orders/05-doors.qfo370", "", false, ""},
        {"save-as with the selection's extension", TDocumentKind::Order, "Orders/A1.qfo370", "Orders/B.qfs370", "",
         "Orders/B.qfo370", "", "", false, ""},
        {"rename to a name without extension", TDocumentKind::Order, "Orders/A1.qfo370", "", "Orders/A2",
         "Orders/A2.qfo370", "", "Orders/A1.qfo370", false, ""},
        {"rename over another file", TDocumentKind::Order, "Orders/A1.qfo370", "", "Orders/05-doors.qfo370",
         "Orders/05-doors.qfo370", "Orders/05-doors.qfo370", "Orders/A1.qfo370", false, "Файл "},
        {"plain save", TDocumentKind::Order, "Orders/A1.qfo370", "", "", "Orders/A1.qfo370", "", "", false, ""},
        {"plain save of an order from elsewhere", TDocumentKind::Order, "Other/B7.qfo370", "", "", "Orders/B7.qfo370",
         "", "Other/B7.qfo370", false, ""},
        {"selection save-as keeps its folder", TDocumentKind::Selection, "", "Other/s", "", "Other/s.qfs370", "", "",
         false, ""},
        {"selection rename with the order's extension", TDocumentKind::Selection, "Other/B7.qfo370", "",
         "Other/S2.qfo370", "Other/S2.qfs370", "", "Other/B7.qfo370", false, ""},
    };
    // Each case starts from the saved order A1 and changes only what the table sets.
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveRequest request = savedOrder();
        request.Kind = c.Kind;
        // A selection has no documents folder, so its file stays in the folder it was given.
        if (c.Kind == TDocumentKind::Selection) request.DocumentsDir.clear();
        // An empty Current means a new document, which still gets a current file name,
        // NewOrder.qfo370 in Orders.
        request.Untitled = *c.Current == 0;
        request.CurrentFile = request.Untitled ? path("Orders/NewOrder.qfo370") : path(c.Current);
        if (*c.Requested) request.RequestedFile = path(c.Requested);
        if (*c.RenameTo) request.RenameTo = path(c.RenameTo);
        const TSavePlan plan = PlanSave(request);
        EXPECT_EQ(plan.Stop, TSaveStop::None) << plan.StopText.toStdString();
        EXPECT_EQ(plan.Target, path(c.Target));
        EXPECT_EQ(plan.Replaces, *c.Replaces ? path(c.Replaces) : QString());
        EXPECT_EQ(plan.RenamedFrom, *c.RenamedFrom ? path(c.RenamedFrom) : QString());
        EXPECT_EQ(plan.MovedToDocumentsDir, c.Moved);
        const QString question = SavePlanQuestion(plan, c.Kind);
        // A question is asked exactly when the case names a prefix, and it then starts with that
        // prefix.
        EXPECT_EQ(question.isEmpty(), *c.Question == 0) << question.toStdString();
        EXPECT_TRUE(question.isEmpty() || question.startsWith(S(c.Question))) << question.toStdString();
        // When a file is replaced and a question is asked, the question names that file.
        if (!plan.Replaces.isEmpty() && !question.isEmpty()) {
            EXPECT_TRUE(question.contains(QDir::toNativeSeparators(plan.Replaces))) << question.toStdString();
        }
        // In every case that moves the file, the question names the orders folder.
        if (c.Moved) {
            EXPECT_TRUE(question.contains(orders)) << question.toStdString();
        }
    }
    // The first case names the very file that would be replaced.
    TSaveRequest request = savedOrder();
    request.RequestedFile = path("Other/05-doors.qfo370");
    // The full question for the first case: the move, the file name used in the orders folder,
    // then the overwrite question for that file.
    EXPECT_EQ(SavePlanQuestion(PlanSave(request), TDocumentKind::Order),
              S("Заказы хранятся в папке заказов ") + orders +
                  S(".\r\nЗаказ будет сохранен в файл 05-doors.qfo370.\r\n") + S("Файл ") + doors +
                  S(" уже существует! Переписать поверх?"));
}

struct NumberCase {
    const char* Name;
    const char* No;
    const char* PrevNo;
    bool Untitled;
    const char* Requested;
    bool Registers;
    std::map<QString, QString> Rows;
    TSaveStop Stop;
};

TEST_F(SavePlanTest, ANumberRegisteredForAnotherOrderIsRefusedBeforeWriting) {
    // In these cases a number is refused when its row names an existing file other than the target
    // and either the order is new or the save registers. A missing number stops the save first.
    const NumberCase cases[] = {
        {"no number", "", "", true, "Orders/x.qfo370", false, {}, TSaveStop::NoNumber},
        {"new order with a registered number",
         "A1",
         "",
         true,
         "Orders/x.qfo370",
         false,
         {{"A1", "Orders/A1.qfo370"}},
         TSaveStop::NumberTaken},
        {"copy under the original's number",
         "A1",
         "A1",
         false,
         "Orders/A1-copy.qfo370",
         true,
         {{"A1", "Orders/A1.qfo370"}},
         TSaveStop::NumberTaken},
        {"the same copy when the save does not register",
         "A1",
         "A1",
         false,
         "Orders/A1-copy.qfo370",
         false,
         {{"A1", "Orders/A1.qfo370"}},
         TSaveStop::None},
        {"own file", "A1", "A1", false, "", true, {{"A1", "Orders/A1.qfo370"}}, TSaveStop::None},
        {"row of a file that is gone",
         "A1",
         "A1",
         false,
         "Orders/A1-copy.qfo370",
         true,
         {{"A1", "Orders/gone.qfo370"}},
         TSaveStop::None},
        {"renumbered onto another order's number",
         "DEMO-005",
         "A1",
         false,
         "",
         true,
         {{"A1", "Orders/A1.qfo370"}, {"DEMO-005", "Orders/05-doors.qfo370"}},
         TSaveStop::NumberTaken},
        {"renumbered to a free number", "A2", "A1", false, "", true, {{"A1", "Orders/A1.qfo370"}}, TSaveStop::None},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaveRequest request = savedOrder();
        request.No = c.No;
        request.PrevNo = c.PrevNo;
        request.Untitled = c.Untitled;
        if (*c.Requested) request.RequestedFile = path(c.Requested);
        request.Registers = c.Registers;
        // The lookup is given as a function, so the plan asks the registry only for the numbers it
        // needs.
        request.Registered = registry(c.Rows);
        const TSavePlan plan = PlanSave(request);
        EXPECT_EQ(plan.Stop, c.Stop) << plan.StopText.toStdString();
        // The refusal names the number as requested and asks for another one.
        if (c.Stop == TSaveStop::NumberTaken) {
            EXPECT_EQ(plan.StopText, S("Заказ с номером ") + c.No +
                                         S(" был зарегистрирован 01.02.2025!\r\nУкажите другой номер заказа."));
        }
        if (c.Stop == TSaveStop::NoNumber) {
            EXPECT_EQ(plan.StopText, S("Не указан номер заказа!"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path("Orders/A1-copy.qfo370"))) << "a plan writes nothing";
}

// Another program removed the window's lock and took the name; or the file changed after it was
// loaded: the save stops, and the first holder leaves the other one's lock where it is.
TEST_F(SavePlanTest, ASaveOverTheOwnFileStopsWhenTheLockOrTheFileIsNotTheOneLoaded) {
    // The lock file's name is derived from the document's path.
    const QString own = path("Orders/A1.qfo370");
    const QString lockFile = TqxfDocumentLock::LockFileName(own);
    // The contents of a lock written by another program; only its bytes matter, compared after the
    // lock holder is gone.
    const QByteArray foreign = "4711\nquarnix\nWS-3\nmachine\nboot\nuser=ivanova\nsince=2025-03-12T11:05:00.000Z\n";
    struct Case {
        const char* Name;
        bool StealLock;
        const char* Change;  // "": none, "write", "delete"
        TSaveStop Stop;
    };
    const Case cases[] = {
        {"untouched", false, "", TSaveStop::None},
        {"lock taken by another", true, "", TSaveStop::LockLost},
        {"file rewritten", false, "write", TSaveStop::FileChanged},
        {"file deleted", false, "delete", TSaveStop::FileChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rewritten for each case because an earlier case rewrote or deleted it.
        write(own, "order A1");
        {
            // The lock lives only in this block, so its destructor runs before the checks on the
            // lock file below.
            TqxfDocumentLock lock(own, TDocumentKind::Order);
            ASSERT_EQ(lock.Open(), TDocumentAccess::Edit);
            TSaveRequest request = savedOrder();
            request.Lock = &lock;
            // The stamp taken now stands for the file as loaded; later changes are measured
            // against it.
            request.Loaded = TDocumentFileStamp::Of(own);
            if (c.StealLock) {
                // Our lock file is removed and another's is written in its place, as if another
                // program took the name.
                ASSERT_TRUE(QFile::remove(lockFile));
                write(lockFile, foreign);
            }
            if (QByteArray(c.Change) == "write") write(own, "order A1, saved by another workstation");
            if (QByteArray(c.Change) == "delete") {
                ASSERT_TRUE(QFile::remove(own));
            }
            // IsOwn detects the foreign lock from the file on disk.
            EXPECT_EQ(lock.IsOwn(), !c.StealLock);
            const TSavePlan plan = PlanSave(request);
            EXPECT_EQ(plan.Stop, c.Stop);
            if (c.Stop == TSaveStop::LockLost) {
                EXPECT_TRUE(plan.StopText.endsWith(S("Заказ не сохранен. Сохранить его под другим именем?")));
            }
            // A save-as to another file is not stopped by the own file's state.
            request.RequestedFile = path("Orders/A1-copy.qfo370");
            EXPECT_EQ(PlanSave(request).Stop, TSaveStop::None);
        }
        // Read after the lock's destructor has run.
        QFile left(lockFile);
        if (c.StealLock) {
            ASSERT_TRUE(left.open(QIODevice::ReadOnly)) << "the other holder's lock was removed";
            EXPECT_EQ(left.readAll(), foreign);
            left.close();
            // The foreign lock is removed so that the next case can open its own lock for editing.
            ASSERT_TRUE(QFile::remove(lockFile));
        } else {
            EXPECT_FALSE(left.exists()) << "an own lock goes with its holder";
        }
    }
}

TEST_F(SavePlanTest, CarryingOutARenameWritesTheTargetAndRemovesTheOldFileWithItsLock) {
    const QString own = path("Orders/A1.qfo370");
    TqxfDocumentLock lock(own, TDocumentKind::Order);
    ASSERT_EQ(lock.Open(), TDocumentAccess::Edit);
    TSaveRequest request = savedOrder();
    request.No = "A2";
    // A rename given without an extension; the plan adds .qfo370.
    request.RenameTo = path("Orders/A2");
    const TSavePlan plan = PlanSave(request);
    ASSERT_EQ(plan.Stop, TSaveStop::None);
    QStringList written;
    // CarryOutSave calls the writer with the target. The writer here records the path, writes the
    // file and reports success.
    EXPECT_TRUE(CarryOutSave(
        plan, lock,
        [&](const QString& target) {
            written << target;
            write(target, "order A2");
            return true;
        },
        TDocumentKind::Order));
    EXPECT_EQ(written, QStringList{path("Orders/A2.qfo370")});
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(TqxfDocumentLock::LockFileName(own)));
    // The lock now follows the new file and is still ours.
    EXPECT_EQ(lock.DocumentFile(), path("Orders/A2.qfo370"));
    EXPECT_TRUE(lock.IsOwn());
    // A rename that succeeds reports no messages.
    EXPECT_TRUE(messages_.Records.empty());
}

TEST_F(SavePlanTest, AFileIsASelectionOnlyByTheSelectionHeader) {
    TqxfOrderSelection selection;
    selection.No = "S1";
    // A selection saved under the order extension; below, an order is saved under the selection
    // extension.
    ASSERT_TRUE(selection.SaveToFile(path("Other/named-as-order.qfo370")));
    TqxfOrder order;
    order.No = "A9";
    ASSERT_TRUE(order.SaveToFile(path("Other/named-as-selection.qfs370")));
    // Eleven bytes that are too short for the selection header, so the file counts as an order.
    write(path("Other/short.qfs370"), QByteArray("\x20\x00\x00\x00Quarnix", 11));
    EXPECT_EQ(DocumentKindOfFile(path("Other/named-as-order.qfo370")), TDocumentKind::Selection);
    EXPECT_EQ(DocumentKindOfFile(path("Other/named-as-selection.qfs370")), TDocumentKind::Order);
    EXPECT_EQ(DocumentKindOfFile(path("Other/short.qfs370")), TDocumentKind::Order);
    // A missing file has no kind.
    EXPECT_EQ(DocumentKindOfFile(path("Other/missing.qfs370")), std::nullopt);
}

TEST(DocumentFileStamp, ABytesChangeIsSeenAtTheSameSizeAndTime) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.qfo370"));
    // Larger than one piece of the checksum, the change in the second piece.
    QByteArray bytes(3 * 1024 * 1024 + 5, 'x');
    // Writes the whole buffer over the file each time.
    auto write = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    write();
    // The modification time of the first write. It is restored after the second write so that only
    // the bytes differ.
    const QDateTime time = QFileInfo(file).lastModified();
    const TDocumentFileStamp loaded = TDocumentFileStamp::Of(file);
    EXPECT_TRUE(loaded.Exists);
    EXPECT_EQ(TDocumentFileStamp::Of(file), loaded) << "the same file gives the same stamp";

    // One byte past the first mebibyte is changed, and the size stays the same.
    bytes[1024 * 1024 + 7] = 'y';
    write();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(QFileInfo(file).lastModified(), time);
    // Size and time are the same, yet the stamp differs, so the stamp depends on the content.
    EXPECT_NE(TDocumentFileStamp::Of(file), loaded);

    QFile::remove(file);
    // A removed file gives a stamp with Exists false.
    EXPECT_FALSE(TDocumentFileStamp::Of(file).Exists);
}

}  // namespace
}  // namespace qx
