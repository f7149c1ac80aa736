// messages.h — message boxes, questions, the alternative-row choice and the wait cursor,
// all through one replaceable handler (Qt dialogs, console, or a recorder in tests).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace qx {

enum class MessageKind { Warning, Error, Info, Confirm, ConfirmAbort, Buttons, Choice };

// A list of rows shown for a choice (the alternative articles of an element, for example).
struct ChoiceRequest {
    QString Caption;
    QString Text;
    QStringList Columns;
    QList<QStringList> Rows;
    int Current = 0;  // row under the cursor when the dialog opens
};

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // Warning, error and information boxes with an OK button.
    virtual void Show(MessageKind kind, const QString& text) = 0;
    // OK/Cancel (abortButton false) or OK/Abort question; true when OK was pressed.
    virtual bool Confirm(const QString& text, bool abortButton) = 0;
    // Two-button question: 1 first button, 2 second button, 0 closed otherwise.
    virtual int Buttons(const QString& text, const QString& first, const QString& second, const QString& caption) = 0;
    // A question with its own buttons (captions with their "&" keys, the last one also taken by
    // Escape): 1 for the first button … n for the last, 0 when the box was closed otherwise.
    virtual int Question(const QString& text, const QStringList& buttons, const QString& caption) = 0;
    // The row chosen, or -1 when the choice was cancelled.
    virtual int ChooseRow(const ChoiceRequest& request) = 0;
    virtual void SetWaitCursor(bool /*wait*/) {}
};

// Installs a handler (not owned) and returns the previous one; nullptr restores the console default.
MessageHandler* SetMessageHandler(MessageHandler* handler);
// The calling thread's own handler, put before the one of the run (nullptr: the run's again);
// returns the thread's previous one. A worker that must not ask the user installs one.
MessageHandler* SetThreadMessageHandler(MessageHandler* handler);
MessageHandler& CurrentMessageHandler();

// Console handler: messages to stderr; questions answered by a fixed policy.
class ConsoleMessageHandler : public MessageHandler {
public:
    explicit ConsoleMessageHandler(bool answerYes = false) : answerYes_(answerYes) {}
    void Show(MessageKind kind, const QString& text) override;
    bool Confirm(const QString& text, bool abortButton) override;
    int Buttons(const QString& text, const QString& first, const QString& second, const QString& caption) override;
    // The first button with the yes policy, else the last one.
    int Question(const QString& text, const QStringList& buttons, const QString& caption) override;
    int ChooseRow(const ChoiceRequest& request) override;
    void setAnswerYes(bool yes) { answerYes_ = yes; }
    bool answerYes() const { return answerYes_; }

private:
    bool answerYes_;
};

// Recording handler for tests: keeps every message, answers from scripted queues
// (defaults: Confirm true, Buttons and Question 1, ChooseRow the request's Current row; -1 scripts
// a cancel). A scripted answer must be one the question can get: a button number the box shows (0,
// the box closed otherwise, always can), or the caption of one of its buttons ("&" keys ignored).
// Any other answer is an answer fault: it is kept, handed to the fault handler (tests fail there)
// and the question is answered 0.
class RecordingMessageHandler : public MessageHandler {
public:
    struct Record {
        MessageKind Kind;
        QString Text;
    };
    // A question as it was asked: its caption and the buttons it showed.
    struct AskedQuestion {
        QString Text;
        QString Caption;
        QStringList Buttons;
    };
    using AnswerFaultHandler = void (*)(const QString& fault);

    void Show(MessageKind kind, const QString& text) override;
    bool Confirm(const QString& text, bool abortButton) override;
    int Buttons(const QString& text, const QString& first, const QString& second, const QString& caption) override;
    int Question(const QString& text, const QStringList& buttons, const QString& caption) override;
    int ChooseRow(const ChoiceRequest& request) override;
    void SetWaitCursor(bool wait) override;

    // The handler every recorder of the run hands its answer faults to; nullptr: only kept.
    static void SetAnswerFaultHandler(AnswerFaultHandler handler);

    std::vector<Record> Records;
    std::vector<ChoiceRequest> Choices;
    // The two-button questions and the questions with their own buttons, in order.
    std::vector<AskedQuestion> Questions;
    std::deque<bool> ConfirmAnswers;
    // Answers to Buttons and Question by number, or (taken first) by button caption.
    std::deque<int> ButtonAnswers;
    std::deque<QString> ButtonCaptionAnswers;
    std::deque<int> ChoiceAnswers;
    QStringList AnswerFaults;
    bool DefaultConfirm = true;
    int WaitDepth = 0;

    QStringList texts(MessageKind kind) const;
    QString lastText() const { return Records.empty() ? QString() : Records.back().Text; }
    void clear() {
        Records.clear();
        Choices.clear();
        Questions.clear();
    }

private:
    int scriptedAnswer(const QString& text, const QStringList& buttons);
};

// Installs a handler for the lifetime of the object.
class ScopedMessageHandler {
public:
    explicit ScopedMessageHandler(MessageHandler& handler) : previous_(SetMessageHandler(&handler)) {}
    ~ScopedMessageHandler() { SetMessageHandler(previous_); }
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

private:
    MessageHandler* previous_;
};

// Installs a handler for the calling thread only, for the lifetime of the object.
class ScopedThreadMessageHandler {
public:
    explicit ScopedThreadMessageHandler(MessageHandler& handler) : previous_(SetThreadMessageHandler(&handler)) {}
    ~ScopedThreadMessageHandler() { SetThreadMessageHandler(previous_); }
    ScopedThreadMessageHandler(const ScopedThreadMessageHandler&) = delete;
    ScopedThreadMessageHandler& operator=(const ScopedThreadMessageHandler&) = delete;

private:
    MessageHandler* previous_;
};

void ShowWarning(const QString& text);
void ShowError(const QString& text);
// Shows text + " [" + detail + "]!".
void ShowErrorDetail(const QString& text, const QString& detail);
void ShowInfo(const QString& text);
bool AskConfirm(const QString& text);
bool AskConfirmAbort(const QString& text);
int AskButtons(const QString& text, const QString& first, const QString& second, const QString& caption = "Диалог");
// The close question of a changed document window, captioned with the window's kind: 1 "Да"
// (save), 2 "Нет" (drop the change), 0 "Отмена" or the box closed (keep the window).
int AskSaveChanges(const QString& text, const QString& caption);
int ChooseRow(const ChoiceRequest& request);

// One remembered cursor for the whole run; nesting is not supported.
void SetWaitCursor();
void SetSQLWaitCursor();
void RestoreCursor();

// Restores the cursor when leaving a scope, also on an exception.
class WaitCursorGuard {
public:
    WaitCursorGuard() { SetWaitCursor(); }
    ~WaitCursorGuard() { RestoreCursor(); }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;
};

}  // namespace qx
