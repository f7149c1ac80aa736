// impact_catalogs.h — a small catalog that a test changes into a "new" one, and order files priced
// under it, for comparing orders under two catalogs.
#pragma once
#include <QByteArray>
#include <QString>

#include "documents/order.h"
#include "documents/order_json.h"
#include "support/catalog_fixture.h"

namespace qx {

// Kit K1 fits two hinges A-1 (10 in currency 1, for sash widths FFB 0…300) and a stay C-1 (3 in
// currency 2); kit K2 the two hinges only; handle kit G1 the handle HD-1 (5 in currency 2).
// Currency 1 has the rate 2, currency 2 the rate 1. The hinge rule fits articles by width.
inline QString ImpactCatalogSql() {
    return ParameterListRows() + QString::fromUtf8(R"(
INSERT INTO FrnComp (ID, Name, Direct, TFlugelAvailable) VALUES ('K1', 'Комплект с ограничителем', 1, 1);
INSERT INTO FrnComp (ID, Name, Direct, TFlugelAvailable) VALUES ('K2', 'Комплект без ограничителя', 1, 1);
INSERT INTO FrnComp (ID, Name, Direct, TFlugelAvailable) VALUES ('G1', 'Ручка офисная', 1, 1);
INSERT INTO FrnSet (ID, Item, Number, Condition, Required) VALUES ('K1', 'E1', 2, 1, 1);
INSERT INTO FrnSet (ID, Item, Number) VALUES ('K1', 'E3', 1);
INSERT INTO FrnSet (ID, Item, Number, Condition, Required) VALUES ('K2', 'E1', 2, 1, 1);
INSERT INTO FrnSet (ID, Item, Number) VALUES ('G1', 'E2', 1);
INSERT INTO FrnItem (ID, Name) VALUES ('E1', 'Петля');
INSERT INTO FrnItem (ID, Name) VALUES ('E2', 'Ручка');
INSERT INTO FrnItem (ID, Name) VALUES ('E3', 'Ограничитель');
INSERT INTO FrnArt (ID, CatalogID, FFBMin, FFBMax) VALUES ('E1', 'A-1', 0, 300);
INSERT INTO FrnArt (ID, CatalogID) VALUES ('E2', 'HD-1');
INSERT INTO FrnArt (ID, CatalogID) VALUES ('E3', 'C-1');
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('A-1', 'Петля верхняя', 10, 1, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('C-1', 'Ограничитель', 3, 2, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('C-2', 'Ограничитель новый', 4, 2, 0);
INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('HD-1', 'Ручка белая', 5, 2, 0);
INSERT INTO Currency (ID, Name, Value) VALUES (1, 'Евро', 2);
INSERT INTO Currency (ID, Name, Value) VALUES (2, 'Рубль', 1);
INSERT INTO SysList (ID, Name, BaseColor) VALUES ('S', 'Профиль', 'W'), ('F', 'Фурнитура', '');
)");
}

// An order in currency 2 with VAT 20 % on top: position 1 is 800 × 1400 with K1 (twice), position 2
// 600 × 1400 with K1, position 3 600 × 1400 with K2. Under the catalog above each K1 sash costs
// 2 × 20 + 3 + 5 = 48 and each K2 sash 45: 144 + 45 = 189, with VAT 226.80.
inline QByteArray ImpactOrderSpec(const QString& no, const QString& date = QStringLiteral("05.03.2024")) {
    return QStringLiteral(R"({
  "header": {"No": "%1", "Customer": "Иванов", "RegDate": "%2", "Currency": 2, "NDSTax": 20,
             "TotalNDS": true, "ProfSys": "S", "FurnSys": "F", "FalzType": 100, "DornType": 200,
             "StulpType": 300, "OpenType": 400, "Handle": "G1"},
  "positions": [
    {"PosNo": "1", "Quantity": 2, "Figure": 0, "W": 800, "H": 1400, "Sashes": [{"ComplectID": "K1"}]},
    {"PosNo": "2", "Quantity": 1, "Figure": 0, "W": 600, "H": 1400, "Sashes": [{"ComplectID": "K1"}]},
    {"PosNo": "3", "Quantity": 1, "Figure": 0, "W": 600, "H": 1400, "Sashes": [{"ComplectID": "K2"}]}
  ]
})")
        .arg(no, date)
        .toUtf8();
}

// Builds the order under the current data module and saves it; false when either fails.
inline bool WriteImpactOrder(const QString& file, const QString& no,
                             const QString& date = QStringLiteral("05.03.2024")) {
    TqxfOrder order;
    BuildOrderFromSpec(order, ParseOrderSpec(ImpactOrderSpec(no, date)));
    return order.SaveToFile(file);
}

}  // namespace qx
