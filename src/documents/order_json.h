// order_json.h — orders as JSON: building an order from its description (header, rates, positions
// with sizes and sash choices) and writing every field of an order, the command-line tool's contract.
#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>

#include "construction/mat_list.h"

namespace qx {

class TqxfOrder;
class TqxfConstruction;
class TqxfFlugel;
class TqxfFurnComp;

// The largest order description read. A position is described in a few hundred bytes (its sizes,
// sashes and their choices), so a thousand of them stay below a megabyte; 16 MiB leaves room for
// long notes and indentation and refuses a larger file before it is read.
constexpr int64_t kMaxOrderSpecBytes = 16 * 1024 * 1024;

// The description's object; text that is not a JSON object raises TqxfError with the parser's place.
QJsonObject ParseOrderSpec(const QByteArray& json);
// The description in a file: a file whose first character (after blanks and a UTF-8 BOM) does not
// open an object is refused before the rest of it is read, and so is a file larger than
// kMaxOrderSpecBytes. Raises TqxfError naming the file.
QJsonObject ReadOrderSpecFile(const QString& fileName);

// Fills a new order from the description: the defaults of a new order (InitNewOrder), then the
// header fields given by name, the rates given in "Currencies" (else the catalog's current rates),
// then each position as the position dialog and the sash hardware dialog would build it, priced in
// the order's currency and rates. A field of the wrong kind or an unknown field raises TqxfError
// naming it; a position that fails raises "%s\r\n[Позиция: %s]". A description with neither a
// number (header.No) nor a position is refused.
void BuildOrderFromSpec(TqxfOrder& order, const QJsonObject& spec);

// Every field of the order, its positions with sashes, kits, items and material lines, the order's
// totals and its merged material list. Money is text with four decimals, dates "dd.mm.yyyy".
QJsonObject OrderToJson(const TqxfOrder& order);
QJsonObject PositionToJson(const TqxfConstruction& position);
// null for an absent sash.
QJsonValue FlugelToJson(const TqxfFlugel& flugel);
// null without a kit.
QJsonValue FurnCompToJson(const TqxfFurnComp* kit);
QJsonArray MatListToJson(const TqxfMatList& list);

// A single-precision value as the shortest decimal that reads back as the same single (0.6, not
// 0.6000000238).
QJsonValue SingleToJson(float value);

}  // namespace qx
