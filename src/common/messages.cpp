// messages.cpp — the message functions over the replaceable handler.
#include "common/messages.h"

#include <QTextStream>
#include <cstdio>

namespace qx {

namespace {

// Used only when neither a thread handler nor a global handler is set.
ConsoleMessageHandler& defaultHandler() {
    static ConsoleMessageHandler handler;
    return handler;
}

MessageHandler* g_handler = nullptr;
// A handler set for the current thread takes precedence over the global one, and only within that
// thread.
thread_local MessageHandler* t_handler = nullptr;
RecordingMessageHandler::AnswerFaultHandler g_answerFault = nullptr;
// Records whether a wait cursor is on, so that SetWaitCursor and RestoreCursor send balanced
// true/false pairs.
bool g_cursorWaiting = false;

QString consoleText(const QString& text) {
    QString t = text;
    // CRLF pairs become single newlines for the console.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

void writeStderr(const QString& text) {
    QByteArray bytes = consoleText(text).toUtf8();
    bytes.append('\n');
    // Each message ends with one newline and is flushed at once.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

const char* kindCaption(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return "Предупреждение";
        case MessageKind::Error:
            return "Ошибка";
        case MessageKind::Info:
            return "Информация";
        // Any other kind gets the question caption.
        default:
            return "Вопрос";
    }
}

}  // namespace

// Returns the previous handler so the caller can reinstate it later.
MessageHandler* SetMessageHandler(MessageHandler* handler) {
    MessageHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

MessageHandler* SetThreadMessageHandler(MessageHandler* handler) {
    MessageHandler* previous = t_handler;
    t_handler = handler;
    return previous;
}

// Lookup order: the thread handler, then the global handler, then the console default.
MessageHandler& CurrentMessageHandler() {
    if (t_handler) return *t_handler;
    return g_handler ? *g_handler : defaultHandler();
}

void ConsoleMessageHandler::Show(MessageKind kind, const QString& text) {
    writeStderr(QString::fromUtf8(kindCaption(kind)) + QStringLiteral(": ") + text);
}

// Nothing is read from the console: the answer is answerYes_, and the chosen button is echoed.
bool ConsoleMessageHandler::Confirm(const QString& text, bool abortButton) {
    writeStderr(QStringLiteral("Вопрос: ") + text);
    writeStderr(answerYes_ ? QStringLiteral("  -> OK")
                           : (abortButton ? QStringLiteral("  -> Abort") : QStringLiteral("  -> Cancel")));
    return answerYes_;
}

int ConsoleMessageHandler::Buttons(const QString& text, const QString& first, const QString& second, const QString&) {
    writeStderr(QStringLiteral("Вопрос: ") + text);
    writeStderr(QStringLiteral("  -> ") + (answerYes_ ? first : second));
    return answerYes_ ? 1 : 2;
}

int ConsoleMessageHandler::Question(const QString& text, const QStringList& buttons, const QString&) {
    if (buttons.isEmpty()) return 0;
    // answerYes_ picks the first button, otherwise the last. With AskSaveChanges' three buttons
    // that is 3 (Отмена), which AskSaveChanges turns into 0.
    const int answer = answerYes_ ? 1 : static_cast<int>(buttons.size());
    writeStderr(QStringLiteral("Вопрос: ") + text);
    writeStderr(QStringLiteral("  -> ") + QString(buttons.at(answer - 1)).remove(QLatin1Char('&')));
    return answer;
}

int ConsoleMessageHandler::ChooseRow(const ChoiceRequest& request) {
    // Picks the first row, or -1 when there are no rows.
    return request.Rows.isEmpty() ? -1 : 0;
}

void RecordingMessageHandler::Show(MessageKind kind, const QString& text) {
    Records.push_back({kind, text});
}

bool RecordingMessageHandler::Confirm(const QString& text, bool abortButton) {
    Records.push_back({abortButton ? MessageKind::ConfirmAbort : MessageKind::Confirm, text});
    // Scripted answers are used front first; once they run out, DefaultConfirm answers.
    if (ConfirmAnswers.empty()) return DefaultConfirm;
    bool answer = ConfirmAnswers.front();
    ConfirmAnswers.pop_front();
    return answer;
}

void RecordingMessageHandler::SetAnswerFaultHandler(AnswerFaultHandler handler) {
    g_answerFault = handler;
}

// Caption answers take precedence over numeric ones; with neither queue filled, the answer is
// button 1. Ampersands are stripped on both sides, so "Нет" matches "&Нет". A faulty answer is
// recorded, reported through the hook or on stderr, and 0 is returned.
int RecordingMessageHandler::scriptedAnswer(const QString& text, const QStringList& buttons) {
    QStringList shown;
    for (const QString& button : buttons)
        shown << QString(button).remove(QLatin1Char('&'));
    QString fault;
    int answer = 1;
    if (!ButtonCaptionAnswers.empty()) {
        const QString wanted = QString(ButtonCaptionAnswers.front()).remove(QLatin1Char('&'));
        ButtonCaptionAnswers.pop_front();
        answer = static_cast<int>(shown.indexOf(wanted)) + 1;
        if (answer == 0)
            fault = QStringLiteral("the answer \"%1\" names no button of the question \"%2\" (it shows: %3)")
                        .arg(wanted, text, shown.join(QStringLiteral(", ")));
    } else if (!ButtonAnswers.empty()) {
        answer = ButtonAnswers.front();
        ButtonAnswers.pop_front();
        // A scripted 0 raises no fault and is returned as 0.
        if (answer < 0 || answer > shown.size())
            fault = QStringLiteral("the answer %1 names no button of the question \"%2\" (it shows: %3)")
                        .arg(answer)
                        .arg(text, shown.join(QStringLiteral(", ")));
    }
    if (fault.isEmpty()) return answer;
    AnswerFaults << fault;
    if (g_answerFault)
        g_answerFault(fault);
    else
        writeStderr(fault);
    return 0;
}

int RecordingMessageHandler::Buttons(const QString& text, const QString& first, const QString& second,
                                     const QString& caption) {
    Records.push_back({MessageKind::Buttons, text});
    Questions.push_back({text, caption, {first, second}});
    return scriptedAnswer(text, {first, second});
}

int RecordingMessageHandler::Question(const QString& text, const QStringList& buttons, const QString& caption) {
    Records.push_back({MessageKind::Buttons, text});
    Questions.push_back({text, caption, buttons});
    return scriptedAnswer(text, buttons);
}

int RecordingMessageHandler::ChooseRow(const ChoiceRequest& request) {
    Records.push_back({MessageKind::Choice, request.Text});
    Choices.push_back(request);
    // Without scripted answers, the request's Current row is kept.
    if (ChoiceAnswers.empty()) return request.Current;
    int answer = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    return answer;
}

void RecordingMessageHandler::SetWaitCursor(bool wait) {
    // WaitDepth counts nesting: positive while a wait cursor is on, and back to 0 when each true
    // has been matched by a false.
    WaitDepth += wait ? 1 : -1;
}

QStringList RecordingMessageHandler::texts(MessageKind kind) const {
    QStringList result;
    for (const Record& r : Records)
        if (r.Kind == kind) result << r.Text;
    return result;
}

// The boxes show the arrow while open; the handler owns the visual side of that.
void ShowWarning(const QString& text) {
    CurrentMessageHandler().Show(MessageKind::Warning, text);
}
void ShowError(const QString& text) {
    CurrentMessageHandler().Show(MessageKind::Error, text);
}
void ShowErrorDetail(const QString& text, const QString& detail) {
    CurrentMessageHandler().Show(MessageKind::Error, text + QStringLiteral(" [") + detail + QStringLiteral("]!"));
}
void ShowInfo(const QString& text) {
    CurrentMessageHandler().Show(MessageKind::Info, text);
}
bool AskConfirm(const QString& text) {
    return CurrentMessageHandler().Confirm(text, false);
}
bool AskConfirmAbort(const QString& text) {
    return CurrentMessageHandler().Confirm(text, true);
}
int AskButtons(const QString& text, const QString& first, const QString& second, const QString& caption) {
    return CurrentMessageHandler().Buttons(text, first, second, caption);
}
int AskSaveChanges(const QString& text, const QString& caption) {
    const int answer = CurrentMessageHandler().Question(
        text, {QStringLiteral("&Да"), QStringLiteral("&Нет"), QStringLiteral("&Отмена")}, caption);
    // Anything but 1 (yes) or 2 (no), such as 3 for cancel or 0 after a fault, becomes 0.
    return answer == 1 || answer == 2 ? answer : 0;
}
int ChooseRow(const ChoiceRequest& request) {
    return CurrentMessageHandler().ChooseRow(request);
}

void SetWaitCursor() {
    // A second call while waiting first sends false, so the handler never sees two trues from here
    // in a row.
    if (g_cursorWaiting) CurrentMessageHandler().SetWaitCursor(false);
    g_cursorWaiting = true;
    CurrentMessageHandler().SetWaitCursor(true);
}
void SetSQLWaitCursor() {
    SetWaitCursor();
}
void RestoreCursor() {
    // A call without a preceding SetWaitCursor, or a repeated call, does nothing.
    if (!g_cursorWaiting) return;
    g_cursorWaiting = false;
    CurrentMessageHandler().SetWaitCursor(false);
}

}  // namespace qx
