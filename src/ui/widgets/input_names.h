// input_names.h — the inputs of a window known by their captions: each input a label names gets
// that label's words as its accessible name, so that a screen reader says what the eye reads.
#pragma once
#include <QComboBox>
#include <QString>

class QWidget;

namespace qx {

// The caption of a label as words: no mnemonic mark, no trailing colon or blanks.
QString CaptionWords(const QString& labelText);

// Every input below the window that is the buddy of a label and has no accessible name of its own
// gets the label's words as its accessible name. Drop-down lists (the lookup lists among them) are
// from then on announced by that name, with the entry shown as their value.
void NameInputsByTheirLabels(QWidget& window);

// Every label of the window that names an input and has no mnemonic gets the first letter of its
// caption that no other label, button or page tab of the window has taken (none when every letter
// is taken): Alt with that letter goes to the input.
void GiveLabelsMnemonics(QWidget& window);

// A drop-down list of fixed entries that is announced by its label as the lookup lists are (the
// toolkit's own list is announced by its entry on some systems).
class TCaptionedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCaptionedComboBox(QWidget* parent = nullptr);
};

// Makes the program's drop-down lists known to assistive technology by their names; each list
// calls it when it is made, before the toolkit would describe it in its own way.
void InstallListAccessibility();

}  // namespace qx
