// input_names.cpp — accessible names of inputs from their labels, and the drop-down lists'
// accessible interface that keeps them.
#include "ui/widgets/input_names.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QSet>
#include <QTabBar>
#include <QWidget>

namespace qx {

namespace {

// A drop-down list as assistive technology sees it: known by its accessible name, else by its
// label, else by the entry shown; the entry shown is its value. The toolkit's own interface names
// a list by its entry on some systems, whatever its name, which announces every list of a dialog
// by the kit chosen in it.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        const auto* combo = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Value) return combo->currentText();
        if (t != QAccessible::Name || !combo->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
        const QString label = CaptionWords(QAccessibleWidget::text(t));
        return label.isEmpty() ? combo->currentText() : label;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// The toolkit's factory answers for its own classes; this one for the program's lists (the lookup
// lists, TCaptionedComboBox).
QAccessibleInterface* comboBoxAccessible(const QString&, QObject* object) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) return new ComboBoxAccessible(combo);
    return nullptr;
}

}  // namespace

QString CaptionWords(const QString& labelText) {
    QString words;
    words.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // "&&" is a written ampersand, a single "&" marks the mnemonic.
        if (labelText[i] == QLatin1Char('&')) {
            if (i + 1 < labelText.size() && labelText[i + 1] == QLatin1Char('&')) words += labelText[++i];
            continue;
        }
        words += labelText[i];
    }
    words = words.trimmed();
    while (words.endsWith(QLatin1Char(':')))
        words = words.chopped(1).trimmed();
    return words;
}

void InstallListAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&comboBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

TCaptionedComboBox::TCaptionedComboBox(QWidget* parent) : QComboBox(parent) {
    InstallListAccessibility();
}

void NameInputsByTheirLabels(QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (QWidget* input = label->buddy(); input && input->accessibleName().isEmpty())
            input->setAccessibleName(CaptionWords(label->text()));
}

namespace {

// The key of a text's mnemonic, upper case ("ALT+Ф"); empty for a text without one.
QString mnemonicKey(const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    return key.isEmpty() ? QString() : key.toString().toUpper();
}

}  // namespace

void GiveLabelsMnemonics(QWidget& window) {
    QSet<QString> taken;
    QList<QLabel*> unmarked;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        if (label->text().contains(QLatin1Char('&')))
            taken.insert(mnemonicKey(label->text()));
        else
            unmarked << label;
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        taken.insert(mnemonicKey(button->text()));
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            taken.insert(mnemonicKey(tabs->tabText(i)));
    for (QLabel* label : unmarked) {
        const QString text = label->text();
        for (int i = 0; i < text.size(); ++i) {
            if (!text[i].isLetterOrNumber()) continue;
            const QString key = mnemonicKey(QLatin1Char('&') + text[i]);
            if (key.isEmpty() || taken.contains(key)) continue;
            taken.insert(key);
            label->setText(text.left(i) + QLatin1Char('&') + text.mid(i));
            break;
        }
    }
}

}  // namespace qx
