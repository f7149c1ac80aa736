// mnemonics.h — what a window's mnemonics lack: labels of inputs without one, keys taken twice.
#pragma once
#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace qx {

// One line per fault: a label naming an input (with a caption: a label left empty has no letter) without a mnemonic, or
// a key that two of the window's labels, buttons or page tabs share. Empty when every label has a key of its own.
inline QStringList MnemonicFaults(const QWidget& window) {
    QStringList faults;
    QMap<QString, QString> owners;  // key → the text that has it
    auto claim = [&](const QString& text, bool required) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) {
            if (required) faults << QStringLiteral("no mnemonic: ") + text;
            return;
        }
        const QString k = key.toString().toUpper();
        if (owners.contains(k)) faults << k + QStringLiteral(": ") + owners.value(k) + QStringLiteral(" / ") + text;
        owners.insert(k, text);
    };
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy()) claim(label->text(), label->text().contains(QRegularExpression(QStringLiteral("\\w"))));
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        claim(button->text(), false);
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            claim(tabs->tabText(i), false);
    return faults;
}

}  // namespace qx
