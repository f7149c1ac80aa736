// number_edit.h — the numeric inputs of the dialogs: whole numbers in a spin box without arrows,
// decimals in a line edit that takes the decimal comma (or a point); both right-aligned and as wide
// as their digits.
#pragma once
#include <QString>

class QLineEdit;
class QSpinBox;
class QWidget;

namespace qx {

QSpinBox* NewIntegerEdit(QWidget* parent, const QString& objectName, int minimum, int maximum);
// `digits` before the separator, `decimals` after it.
QLineEdit* NewDecimalEdit(QWidget* parent, const QString& objectName, int digits, int decimals);
// The number in a decimal edit; false (value unchanged) when its text is not one.
bool ReadDecimal(const QLineEdit& edit, float& value);

}  // namespace qx
