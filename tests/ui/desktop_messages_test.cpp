// desktop_messages_test.cpp — the desktop message boxes, the two-button question, the arrow while
// a box is open, and the progress window's animation.
#include "ui/desktop_messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "modal_helpers.h"
#include "ui/ani_form.h"
#include "ui/btn_dlg2.h"

namespace qx {
namespace {

// scope_ is declared after handler_, so it installs the handler after the handler is built and
// removes it before the handler is destroyed.
class DesktopMessagesTest : public ::testing::Test {
protected:
    DesktopMessageHandler handler_;
    ScopedMessageHandler scope_{handler_};
};

TEST_F(DesktopMessagesTest, BoxesShowTheTextWithTheKindsCaptionAndRussianButtons) {
    QString caption, text, ok, cancel;
    OnNextModal("QMessageBox", [&](QWidget& w) {
        auto& box = static_cast<QMessageBox&>(w);
        caption = box.windowTitle();
        text = box.text();
        ok = box.findChild<QPushButton*>("OkBut")->text();
        box.findChild<QPushButton*>("OkBut")->click();
    });
    ShowErrorDetail("Ошибка очистки реестра", "disk full");
    EXPECT_EQ(caption, "Ошибка");
    // The message and its detail are joined as "message [detail]!".
    EXPECT_EQ(text, "Ошибка очистки реестра [disk full]!");
    EXPECT_EQ(ok, "OK");

    OnNextModal("QMessageBox", [&](QWidget& w) {
        caption = w.windowTitle();
        text = static_cast<QMessageBox&>(w).text();
        cancel = w.findChild<QPushButton*>("CancelBut")->text();
        w.findChild<QPushButton*>("OkBut")->click();
    });
    EXPECT_TRUE(AskConfirm("Удалить запись?\r\n<b>не HTML</b>"));
    EXPECT_EQ(caption, "Подтверждение");
    // The box shows the CR-LF pair as a single newline and shows the tags as literal text, not
    // HTML.
    EXPECT_EQ(text, "Удалить запись?\n<b>не HTML</b>");
    EXPECT_EQ(cancel, "Отмена");

    // Escape, closing the window and the Abort button each count as anything but OK, so all three
    // answer false.
    OnNextModal("QMessageBox", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_FALSE(AskConfirm("Удалить запись?")) << "closed otherwise than with OK";
    OnNextModal("QMessageBox", [](QWidget& w) { w.close(); });
    EXPECT_FALSE(AskConfirmAbort("Продолжать?"));
    OnNextModal("QMessageBox", [](QWidget& w) { w.findChild<QPushButton*>("AbortBut")->click(); });
    EXPECT_FALSE(AskConfirmAbort("Продолжать?"));
}

// A short question is still as wide as its caption in a bold title font with room for the title
// buttons: the window manager does not cut "Подтверждение".
TEST_F(DesktopMessagesTest, ABoxIsAsWideAsItsCaptionNeeds) {
    // Each of the three helpers opens a differently captioned box, so the width rule is checked
    // for the error, warning and close-question paths alike.
    const std::function<void()> asks[] = {[] { AskConfirm("Да?"); }, [] { ShowWarning("Нет."); },
                                          [] { AskSaveChanges("Да?", "Подтверждение изменений"); }};
    for (const auto& ask : asks) {
        QString caption;
        int width = 0, needed = 0;
        OnNextModal("QMessageBox", [&](QWidget& w) {
            caption = w.windowTitle();
            width = w.width();
            QFont title = w.font();
            title.setBold(true);
            // The needed width is the caption's advance in a bold title font plus four title-bar
            // heights of room for the title buttons.
            needed =
                QFontMetrics(title).horizontalAdvance(caption) + 4 * w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
            // Escape closes the box so ask() returns and the loop can go on.
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        ask();
        EXPECT_GE(width, needed) << caption.toStdString();
    }
}

// AskButtons answers 1 or 2 for the button pressed and 0 when the box is escaped. Return on the
// focused first button counts as pressing it. The caption is always "Диалог", and the button texts
// keep their ampersands.
TEST_F(DesktopMessagesTest, TheTwoButtonQuestionAnswersOneTwoOrZero) {
    struct Case {
        std::function<void(QWidget&)> Answer;
        int Expected;
    };
    const Case cases[] = {
        {[](QWidget& w) { w.findChild<QPushButton*>("FirstBut")->click(); }, 1},
        {[](QWidget& w) { w.findChild<QPushButton*>("SecondBut")->click(); }, 2},
        {[](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }, 0},
        {[](QWidget& w) { QTest::keyClick(w.findChild<QPushButton*>("FirstBut"), Qt::Key_Return); }, 1},
    };
    for (const Case& c : cases) {
        QString caption, first;
        OnNextModal("qx::TBtnDlg2", [&](QWidget& w) {
            caption = w.windowTitle();
            first = w.findChild<QPushButton*>("FirstBut")->text();
            c.Answer(w);
        });
        EXPECT_EQ(AskButtons("Файл существует.", "&Заменить", "&Отмена"), c.Expected);
        EXPECT_EQ(caption, "Диалог");
        EXPECT_EQ(first, "&Заменить");
    }
}

// QuestionBut3 (Отмена) answers 0, the same as Escape. Return answers 1, so Да is the default
// button.
TEST_F(DesktopMessagesTest, TheCloseQuestionOffersYesNoAndCancelWithKeysUnderTheWindowsKind) {
    struct Case {
        std::function<void(QWidget&)> Answer;
        int Expected;
    };
    const Case cases[] = {
        {[](QWidget& w) { w.findChild<QPushButton*>("QuestionBut1")->click(); }, 1},
        {[](QWidget& w) { w.findChild<QPushButton*>("QuestionBut2")->click(); }, 2},
        {[](QWidget& w) { w.findChild<QPushButton*>("QuestionBut3")->click(); }, 0},
        {[](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }, 0},
        {[](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); }, 1},
    };
    for (const Case& c : cases) {
        QString caption;
        QStringList buttons;
        OnNextModal("QMessageBox", [&](QWidget& w) {
            caption = w.windowTitle();
            // Only the buttons found are collected, so a missing button shortens the list and
            // fails the comparison below.
            for (int i = 1; i <= 3; ++i)
                if (auto* b = w.findChild<QPushButton*>(QStringLiteral("QuestionBut%1").arg(i))) buttons << b->text();
            c.Answer(w);
        });
        EXPECT_EQ(AskSaveChanges("Сохранить заказ?", "Заказ"), c.Expected);
        EXPECT_EQ(caption, "Заказ");
        EXPECT_EQ(buttons, (QStringList{"&Да", "&Нет", "&Отмена"}));
    }
}

// The test double answers only what the real boxes can be answered with.
TEST(RecordedQuestions, AScriptedAnswerThatTheQuestionDoesNotShowFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE needs exactly one failure here, so a bad scripted answer fails the
    // test once and the question itself returns 0. For example, "Отмена" is not among AskButtons'
    // two captions, 3 exceeds its two buttons, and 4 exceeds the close question's three.
    RecordingMessageHandler recorder;
    const ScopedMessageHandler scope(recorder);
    recorder.ButtonCaptionAnswers = {"Отмена"};
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(AskButtons("Сохранить?", "&Да", "&Нет"), 0), "names no button");
    recorder.ButtonAnswers = {3};
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(AskButtons("Сохранить?", "&Да", "&Нет"), 0), "names no button");
    recorder.ButtonAnswers = {4};
    EXPECT_NONFATAL_FAILURE(AskSaveChanges("Сохранить заказ?", "Заказ"), "names no button");
    EXPECT_EQ(recorder.AnswerFaults.size(), 3);

    // Answers the boxes can get pass, by caption with or without its key, or by number.
    recorder.ButtonCaptionAnswers = {"Отмена", "&Нет"};
    // "Отмена" matches "&Отмена" with the key marker dropped and answers 0, the cancel answer.
    // "&Нет" then matches exactly and answers 2.
    EXPECT_EQ(AskSaveChanges("Сохранить заказ?", "Заказ"), 0);
    EXPECT_EQ(AskSaveChanges("Сохранить заказ?", "Заказ"), 2);
    recorder.ButtonAnswers = {0, 2};
    EXPECT_EQ(AskButtons("Сохранить?", "&Да", "&Нет"), 0) << "a box can always be closed";
    EXPECT_EQ(AskButtons("Сохранить?", "&Да", "&Нет"), 2);
    EXPECT_EQ(recorder.AnswerFaults.size(), 3);
    // The count is seven: three faulty questions, then two close questions, then two button
    // questions. Index 2 is the third faulty one, AskSaveChanges, which recorded its caption and
    // all three buttons.
    ASSERT_EQ(recorder.Questions.size(), 7u);
    EXPECT_EQ(recorder.Questions[2].Caption, "Заказ");
    EXPECT_EQ(recorder.Questions[2].Buttons, (QStringList{"&Да", "&Нет", "&Отмена"}));
}

TEST_F(DesktopMessagesTest, TheArrowShowsWhileABoxIsOpenAndTheHourglassComesBack) {
    Qt::CursorShape during = Qt::BlankCursor;
    {
        WaitCursorGuard wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The shape is captured while the box is open, between the guard's wait cursor before it
        // and the restored wait cursor after it.
        OnNextModal("QMessageBox", [&during](QWidget&) { during = QGuiApplication::overrideCursor()->shape(); });
        ShowWarning("Запись не найдена");
        EXPECT_EQ(during, Qt::ArrowCursor);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the guard restores the cursor";
}

TEST(AniForm, TheAnimationRunsOnlyWhileTheWindowIsActive) {
    QWidget other;
    other.resize(200, 100);
    TAniForm progress;
    EXPECT_EQ(progress.windowTitle(), "Процесс");
    EXPECT_EQ(progress.Text(), "Процесс...");
    EXPECT_TRUE(progress.findChild<QLabel*>("MessageLab")->font().bold());
    EXPECT_EQ(progress.findChild<QProgressBar*>("ProgressBar")->maximum(), 100);
    // Show opens the window on the given text and starts the strip once the window is active.
    progress.Show("Пересчет заказа...");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
    EXPECT_TRUE(progress.Animation()->Running());
    const int frame = progress.Animation()->Frame();
    // 250 ms is long enough for the frame counter to have moved if the animation runs.
    QTest::qWait(250);
    EXPECT_NE(progress.Animation()->Frame(), frame) << "the strip moves while the work goes on";
    // The position is clamped to the bar's maximum, so 140 reads back as 100.
    progress.SetPosition(140);
    EXPECT_EQ(progress.Position(), 100);

    // The animation follows activation: it stops when another window takes focus, restarts when
    // the progress window is active again, and stops when the window is hidden.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(progress.Animation()->Running()) << "stopped when deactivated";
    progress.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
    EXPECT_TRUE(progress.Animation()->Running());
    progress.hide();
    EXPECT_FALSE(progress.Animation()->Running());
}

}  // namespace
}  // namespace qx
