// number_edit.cpp — numeric inputs.
#include "ui/widgets/number_edit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "common/format.h"

namespace qx {

namespace {

// Returns the advance of that many zero digits plus a fixed 16 pixels.
int widthOf(const QWidget& edit, int characters) {
    return edit.fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 16;
}

}  // namespace

QSpinBox* NewIntegerEdit(QWidget* parent, const QString& objectName, int minimum, int maximum) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(objectName);
    edit->setRange(minimum, maximum);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    // Counts the digits of the larger magnitude, and one more place is added for a sign: a range
    // of -500..9999 gives 4 digits and room for 5.
    const int digits = static_cast<int>(QString::number(std::max(std::abs(minimum), std::abs(maximum))).size());
    edit->setMaximumWidth(widthOf(*edit, digits + 1));
    return edit;
}

QLineEdit* NewDecimalEdit(QWidget* parent, const QString& objectName, int digits, int decimals) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight);
    // Allows the digits, one separator and the decimals: 5 and 2 allow 8 characters.
    edit->setMaxLength(digits + 1 + decimals);
    // Each part may be empty, so texts such as an empty one or ",5" pass the validator and are
    // left for ReadDecimal to judge.
    const QString pattern = QStringLiteral("\\d{0,%1}([.,]\\d{0,%2})?").arg(digits).arg(decimals);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setMaximumWidth(widthOf(*edit, digits + 1 + decimals));
    return edit;
}

// value is written only after a successful parse, narrowed from long double to float.
bool ReadDecimal(const QLineEdit& edit, float& value) {
    long double v = 0;
    if (!TryParseFloat(edit.text().trimmed(), v)) return false;
    value = static_cast<float>(v);
    return true;
}

}  // namespace qx
