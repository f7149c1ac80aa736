// document_lock_test.cpp — an order open on two workstations: the second is asked and gets it
// read-only, a lock left by a killed process is taken over silently, one of another workstation
// only after a question, and commands that rewrite the file are refused unless forced.
#include "documents/document_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <iostream>
#include <string>

#include "common/error.h"
#include "common/messages.h"
#include "support/test_text.h"
#include "support/test_worker.h"

namespace qx {
namespace {

// Another workstation's window with the document open: takes the lock, says "locked", and keeps
// it until its input ends. Args: document file.
QX_TEST_WORKER(holdLock) {
    TqxfDocumentLock lock(args.value(0), TDocumentKind::Order);
    if (lock.Open() != TDocumentAccess::Edit) return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

class DocumentLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        QFile order(file_);
        ASSERT_TRUE(order.open(QIODevice::WriteOnly));
        order.write("order image");
    }

    // Starts a process that holds the document's lock.
    void startHolder(QProcess& holder) {
        StartTestWorker(holder, "holdLock", {file_});
        ASSERT_TRUE(holder.waitForReadyRead(30000)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readLine().trimmed(), "locked");
    }

    // A lock file as another workstation leaves it, last refreshed `age` seconds ago.
    void writeForeignLock(const QString& documentFile, qint64 ageSeconds) {
        QFile lock(TqxfDocumentLock::LockFileName(documentFile));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("4711\nquarnix\nWS-3\nmachine\nboot\nuser=ivanova\nsince=2025-03-12T11:05:00.000Z\n");
        lock.close();
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }

    QString expectedQuestion(const TDocumentLockOwner& owner) const {
        return S("Заказ открыт на другом рабочем месте: ") + TqxfDocumentLock::OwnerText(owner) + " (" +
               TqxfDocumentLock::SinceText(owner) + S(").\r\nОткрыть только для просмотра?");
    }

    QTemporaryDir tmp_;
    QString file_ = tmp_.filePath("A1.qfo370");
    RecordingMessageHandler messages_;
    ScopedMessageHandler scoped_{messages_};
};

TEST_F(DocumentLockTest, TheSecondWorkstationIsAskedAndGetsTheOrderReadOnly) {
    QProcess holder;
    startHolder(holder);
    const std::optional<TDocumentLockOwner> owner = TqxfDocumentLock::Owner(file_);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->Pid, holder.processId());
    EXPECT_EQ(owner->Host, QSysInfo::machineHostName());
    EXPECT_TRUE(owner->ThisHost);
    EXPECT_FALSE(owner->Silent);
    EXPECT_LE(std::abs(owner->Since.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(TqxfDocumentLock::OwnerText(*owner), owner->User + S(", компьютер ") + QSysInfo::machineHostName());
    EXPECT_EQ(TqxfDocumentLock::SinceText(*owner), S("с ") + owner->Since.toString("dd.MM.yyyy hh:mm"));

    // Cancel: nothing is opened; OK: read-only.
    TqxfDocumentLock second(file_, TDocumentKind::Order);
    messages_.ConfirmAnswers = {false, true};
    EXPECT_EQ(second.Open(), TDocumentAccess::None);
    EXPECT_EQ(second.Open(), TDocumentAccess::ReadOnly);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList(2, expectedQuestion(*owner)));
    EXPECT_TRUE(second.IsReadOnly());
    EXPECT_FALSE(second.IsLocked());

    // Saving over the file is refused; saving under another name takes that file's lock.
    messages_.clear();
    EXPECT_FALSE(second.PrepareSave(file_));
    EXPECT_EQ(messages_.texts(MessageKind::Error),
              QStringList{S("Заказ открыт только для просмотра!\r\nСохраните его под другим именем.")});
    const QString copy = tmp_.filePath("A1-copy.qfo370");
    EXPECT_TRUE(second.PrepareSave(copy));
    EXPECT_TRUE(second.IsLocked());
    EXPECT_FALSE(second.IsReadOnly());
    EXPECT_EQ(second.DocumentFile(), copy);
    EXPECT_EQ(TqxfDocumentLock::Owner(copy)->Pid, QCoreApplication::applicationPid());

    // A command that rewrites the file is refused with the message's first line.
    TqxfDocumentLock command(file_, TDocumentKind::Order);
    try {
        command.AcquireForWrite(false);
        ADD_FAILURE() << "took a lock held elsewhere";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, expectedQuestion(*owner).section("\r\n", 0, 0));
    }
    command.AcquireForWrite(true);
    EXPECT_FALSE(command.IsLocked());
    EXPECT_EQ(TqxfDocumentLock::Owner(file_)->Pid, holder.processId());

    // The window closes: the lock goes, and the order opens for editing without a question.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(TqxfDocumentLock::LockFileName(file_)));
    messages_.clear();
    EXPECT_EQ(second.Open(), TDocumentAccess::Edit);
    EXPECT_TRUE(messages_.Records.empty());
    second.Release();
    EXPECT_FALSE(QFileInfo::exists(TqxfDocumentLock::LockFileName(file_)));
}

TEST_F(DocumentLockTest, ALockLeftByAKilledProcessIsTakenOverSilently) {
    QProcess holder;
    startHolder(holder);
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo::exists(TqxfDocumentLock::LockFileName(file_)));

    TqxfDocumentLock lock(file_, TDocumentKind::Order);
    EXPECT_EQ(lock.Open(), TDocumentAccess::Edit);
    EXPECT_TRUE(messages_.Records.empty());
    EXPECT_EQ(TqxfDocumentLock::Owner(file_)->Pid, QCoreApplication::applicationPid());
}

// Another workstation's lock: a fresh one asks the read-only question; a silent one first offers
// to take it over. Commands refuse both.
TEST_F(DocumentLockTest, ALockOfAnotherWorkstationIsTakenOverOnlyWhenItIsSilentAndTheUserSaysSo) {
    struct Case {
        qint64 Age;
        std::deque<bool> Answers;
        TDocumentAccess Access;
        int Questions;
        bool TakenOver;
    };
    const Case cases[] = {
        {30, {true}, TDocumentAccess::ReadOnly, 1, false},
        {30, {false}, TDocumentAccess::None, 1, false},
        {3600, {true}, TDocumentAccess::Edit, 1, true},
        {3600, {false, true}, TDocumentAccess::ReadOnly, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Age);
        writeForeignLock(file_, c.Age);
        const TDocumentLockOwner owner = *TqxfDocumentLock::Owner(file_);
        EXPECT_EQ(owner.User, "ivanova");
        EXPECT_EQ(owner.Host, "WS-3");
        EXPECT_FALSE(owner.ThisHost);
        EXPECT_EQ(owner.Silent, c.Age > TqxfDocumentLock::kSilentAfterSeconds);

        TqxfDocumentLock command(file_, TDocumentKind::Order);
        try {
            command.AcquireForWrite(false);
            ADD_FAILURE() << "a command took another workstation's lock";
        } catch (const TqxfError& e) {
            EXPECT_EQ(e.Message, S("Заказ открыт на другом рабочем месте: ivanova, компьютер WS-3 (") +
                                     TqxfDocumentLock::SinceText(owner) + ").");
        }

        messages_.clear();
        messages_.ConfirmAnswers = c.Answers;
        TqxfDocumentLock window(file_, TDocumentKind::Order);
        EXPECT_EQ(window.Open(), c.Access);
        const QStringList questions = messages_.texts(MessageKind::Confirm);
        ASSERT_EQ(questions.size(), c.Questions);
        EXPECT_EQ(questions.back() == expectedQuestion(owner), !c.TakenOver);
        if (owner.Silent) {
            EXPECT_TRUE(questions.front().endsWith(S("Снять блокировку и открыть заказ для изменения?")))
                << questions.front().toStdString();
        }
        EXPECT_EQ(TqxfDocumentLock::Owner(file_)->Host == "WS-3", !c.TakenOver);
        window.Release();
        QFile::remove(TqxfDocumentLock::LockFileName(file_));
    }
}

TEST_F(DocumentLockTest, ASelectionSpeaksOfItselfAndAPlaceWithoutLocksLeavesTheDocumentReadOnly) {
    const QString selection = tmp_.filePath("S1.qfs370");
    writeForeignLock(selection, 30);
    TqxfDocumentLock lock(selection, TDocumentKind::Selection);
    EXPECT_EQ(lock.Open(), TDocumentAccess::ReadOnly);
    EXPECT_TRUE(messages_.lastText().startsWith(S("Выборка открыта на другом рабочем месте: ivanova, компьютер WS-3")))
        << messages_.lastText().toStdString();
    messages_.clear();
    EXPECT_FALSE(lock.PrepareSave(selection));
    EXPECT_EQ(messages_.lastText(), S("Выборка открыта только для просмотра!\r\nСохраните ее под другим именем."));

    // Where no lock can be made the document opens read-only, without a question.
    messages_.clear();
    TqxfDocumentLock nowhere(tmp_.filePath("missing/A2.qfo370"), TDocumentKind::Order);
    EXPECT_EQ(nowhere.Open(), TDocumentAccess::ReadOnly);
    EXPECT_TRUE(messages_.Records.empty());
}

// A lock nobody holds any more is taken over wherever it is looked at: its process is gone on this
// workstation, or its file is empty or unreadable and not being written just now.
TEST_F(DocumentLockTest, AStaleLockIsNobodysForTheListAndForCommands) {
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    struct Case {
        const char* Name;
        QByteArray Content;
        qint64 AgeSeconds;
        bool Stale;
    };
    const Case cases[] = {
        {"empty, left by a power loss", "", 60, true},
        {"unreadable lines", "\x01\x02garbage\n", 60, true},
        {"process gone on this workstation", "2147480000\nquarnix\n" + here + "\n", 0, true},
        {"empty, being written now", "", 0, false},
        {"another workstation's", "4711\nquarnix\nWS-3\n", 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString lockFile = TqxfDocumentLock::LockFileName(file_);
        {
            QFile lock(lockFile);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write(c.Content);
            lock.flush();
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-c.AgeSeconds),
                                         QFileDevice::FileModificationTime));
        }
        // Delete and archive ask who holds the file.
        EXPECT_EQ(TqxfDocumentLock::Owner(file_).has_value(), !c.Stale);
        // A command takes the lock over, or is refused.
        if (!c.Stale) {
            TqxfDocumentLock command(file_, TDocumentKind::Order);
            EXPECT_THROW(command.AcquireForWrite(false), TqxfError);
            QFile::remove(lockFile);
            continue;
        }
        {
            QFile lock(lockFile);  // Owner removed it; put it back for the command
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write(c.Content);
            lock.flush();
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-c.AgeSeconds),
                                         QFileDevice::FileModificationTime));
        }
        TqxfDocumentLock command(file_, TDocumentKind::Order);
        EXPECT_NO_THROW(command.AcquireForWrite(false));
        EXPECT_TRUE(command.IsOwn());
        EXPECT_EQ(TqxfDocumentLock::Owner(file_)->Pid, QCoreApplication::applicationPid());
        command.Release();
        EXPECT_FALSE(QFileInfo::exists(lockFile));
    }
    EXPECT_TRUE(messages_.Records.empty());
}

}  // namespace
}  // namespace qx
