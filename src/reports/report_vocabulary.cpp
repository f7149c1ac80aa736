// report_vocabulary.cpp — the names of report templates with their descriptions.
#include "reports/report_vocabulary.h"

#include "reports/report_data.h"

namespace qx {

namespace {

// One row of the static name table. It holds plain C strings and no QString, and ReportVocabulary
// turns each row into a TReportName the first time it is called.
struct Entry {
    // Kind decides the Insert text that ReportVocabulary builds. A variable gets square brackets,
    // a function gets brackets around its name and argument list, and a source gets a data-band
    // attribute.
    TReportNameKind Kind;
    // ReportVocabulary copies rows in table order and does no sorting, so rows of one group must
    // stay together, in the order the enum declares the groups, to keep the header's promise of
    // group order.
    TReportNameGroup Group;
    // Decoded with QString::fromUtf8. Source rows take their name from the spec constants of
    // report_data.h, so renaming a band there renames it in the vocabulary too.
    const char* Name;
    // This is read only for Function rows. A null pointer inserts the function with no
    // parentheses, as for _LOADLOGO. Any non-null pointer, even to an empty text, gives the
    // bracketed call form with parentheses.
    const char* Arguments;  // functions: the arguments' placeholder text
    // A one-line Russian text for template authors, decoded from UTF-8. Nothing looks names up by
    // it, so descriptions may repeat across groups, as the price-group and VAT-rate rows do.
    const char* Description;
};

using K = TReportNameKind;
using G = TReportNameGroup;

// clang-format off
const Entry kEntries[] = {
    {K::Variable, G::Firm, "_QXF_CONFIGNAME", nullptr, "название конфигурации"},
    {K::Variable, G::Firm, "_QXF_FIRMNAME", nullptr, "наименование фирмы"},
    {K::Variable, G::Firm, "_QXF_ADDRESS", nullptr, "адрес фирмы"},
    {K::Variable, G::Firm, "_QXF_JUSTADDRESS", nullptr, "юридический адрес"},
    {K::Variable, G::Firm, "_QXF_ZIPCODE", nullptr, "код города"},
    {K::Variable, G::Firm, "_QXF_PHONE_1", nullptr, "телефон 1"},
    {K::Variable, G::Firm, "_QXF_PHONE_2", nullptr, "телефон 2"},
    {K::Variable, G::Firm, "_QXF_PHONE_3", nullptr, "телефон 3"},
    {K::Variable, G::Firm, "_QXF_FAX", nullptr, "факс"},
    {K::Variable, G::Firm, "_QXF_PHONES", nullptr, "код города и заданные телефоны и факс через запятую"},
    {K::Variable, G::Firm, "_QXF_EMAIL", nullptr, "адрес электронной почты"},
    {K::Variable, G::Firm, "_QXF_INTERNET", nullptr, "сайт"},
    {K::Variable, G::Firm, "_QXF_INN", nullptr, "ИНН"},
    {K::Variable, G::Firm, "_QXF_ACCOUNT", nullptr, "банковские реквизиты"},
    {K::Variable, G::Firm, "_QXF_DIRECTOR", nullptr, "директор"},
    {K::Variable, G::Firm, "_QXF_BOOKKEEPER", nullptr, "главный бухгалтер"},

    {K::Variable, G::Order, "_ORDER_NO", nullptr, "номер заказа"},
    {K::Variable, G::Order, "_ORDER_ALTNO", nullptr, "дополнительный номер заказа"},
    {K::Variable, G::Order, "_ORDER_CUSTOMER", nullptr, "заказчик"},
    {K::Variable, G::Order, "_ORDER_OBJ", nullptr, "объект"},
    {K::Variable, G::Order, "_ORDER_ADDRESS", nullptr, "адрес объекта"},
    {K::Variable, G::Order, "_ORDER_PHONE", nullptr, "телефон заказчика"},
    {K::Variable, G::Order, "_ORDER_REMARK", nullptr, "примечание"},
    {K::Variable, G::Order, "_ORDER_DATE", nullptr, "дата регистрации заказа"},
    {K::Variable, G::Order, "_ORDER_FURNSYS", nullptr, "система фурнитуры заказа"},
    {K::Variable, G::Order, "_ORDER_FURNCOLOR", nullptr, "цвет фурнитуры заказа"},
    {K::Variable, G::Order, "_ORDER_PROFSYS", nullptr, "система ответных планок заказа"},
    {K::Variable, G::Order, "_ORDER_PRICEGROUPNO", nullptr, "номер ценовой группы (число)"},
    {K::Variable, G::Order, "_ORDER_GETTOTALNDS", nullptr, "флаг: НДС начисляется сверху"},
    {K::Variable, G::Order, "_ORDER_SHOWINCLUDENDS", nullptr, "флаг: цены показаны с НДС"},
    {K::Variable, G::Order, "_ORDER_NDSTAX", nullptr, "ставка НДС, %"},
    {K::Variable, G::Order, "_ORDER_CURRENCY", nullptr, "валюта заказа"},
    {K::Variable, G::Order, "_ORDER_SUM", nullptr, "сумма включенных позиций"},
    {K::Variable, G::Order, "_ORDER_NDS", nullptr, "НДС, когда он начисляется сверху"},
    {K::Variable, G::Order, "_ORDER_TOTAL", nullptr, "всего к оплате"},

    {K::Variable, G::Selection, "_SEL_NO", nullptr, "номер выборки"},
    {K::Variable, G::Selection, "_SEL_DATE", nullptr, "дата выборки"},
    {K::Variable, G::Selection, "_SEL_NAME", nullptr, "наименование выборки"},
    {K::Variable, G::Selection, "_SEL_NOTE", nullptr, "примечание (все строки)"},
    {K::Variable, G::Selection, "_SEL_ORDERLIST", nullptr, "номера заказов выборки через запятую"},
    {K::Variable, G::Selection, "_SEL_PRICEGROUPNO", nullptr, "номер ценовой группы (число)"},
    {K::Variable, G::Selection, "_SEL_NDSTAX", nullptr, "ставка НДС, %"},
    {K::Variable, G::Selection, "_SEL_CURRENCY", nullptr, "валюта выборки"},

    {K::Variable, G::Position, "_POS_ORDERNO", nullptr, "номер заказа строки выборки (и без файла заказа)"},
    {K::Variable, G::Position, "_POS_NO", nullptr, "номер позиции"},
    {K::Variable, G::Position, "_POS_NAME", nullptr, "наименование позиции"},
    {K::Variable, G::Position, "_POS_NUMBER", nullptr, "количество изделий"},
    {K::Variable, G::Position, "_POS_OBJECTTYPE", nullptr, "тип изделия: 0 окно, 1 дверь"},
    {K::Variable, G::Position, "_POS_NOTE", nullptr, "примечание позиции"},
    {K::Variable, G::Position, "_POS_PROFSYS", nullptr, "система ответных планок позиции"},
    {K::Variable, G::Position, "_POS_FURNSYS", nullptr, "система фурнитуры позиции"},
    {K::Variable, G::Position, "_POS_COLOR", nullptr, "цвет фурнитуры позиции"},
    {K::Variable, G::Position, "_POS_WIDTH", nullptr, "ширина изделия, мм"},
    {K::Variable, G::Position, "_POS_HEIGHT", nullptr, "высота изделия, мм"},
    {K::Variable, G::Position, "_POS_PRICE", nullptr, "цена одного изделия"},
    {K::Variable, G::Position, "_POS_COST", nullptr, "стоимость всех изделий позиции"},

    {K::Variable, G::Material, "_OMS_ID", nullptr, "код артикула"},
    {K::Variable, G::Material, "_OMS_ARTICLE", nullptr, "артикул каталога"},
    {K::Variable, G::Material, "_OMS_PRODARTICLE", nullptr, "артикул производителя"},
    {K::Variable, G::Material, "_OMS_PRODARTICLE1", nullptr, "артикул производителя 1"},
    {K::Variable, G::Material, "_OMS_PRODARTICLE2", nullptr, "артикул производителя 2"},
    {K::Variable, G::Material, "_OMS_PRODARTICLE3", nullptr, "артикул производителя 3"},
    {K::Variable, G::Material, "_OMS_NAME", nullptr, "наименование артикула"},
    {K::Variable, G::Material, "_OMS_UNIT", nullptr, "единица измерения"},
    {K::Variable, G::Material, "_OMS_NUMBER", nullptr, "количество (штуки или метры)"},
    {K::Variable, G::Material, "_OMS_PRICE", nullptr, "цена"},
    {K::Variable, G::Material, "_OMS_COST", nullptr, "сумма"},

    {K::Variable, G::Kit, "_CFCS_FALZSIZE_WIDTH", nullptr, "ширина створки по фальцу, мм"},
    {K::Variable, G::Kit, "_CFCS_FALZSIZE_HEIGHT", nullptr, "высота створки по фальцу, мм"},
    {K::Variable, G::Kit, "_CFCS_HANDLEHEIGHT", nullptr, "высота ручки, мм"},
    {K::Variable, G::Kit, "_CFCS_FURNSYS", nullptr, "система фурнитуры комплекта"},
    {K::Variable, G::Kit, "_CFCS_PROFSYS", nullptr, "система ответных планок комплекта"},
    {K::Variable, G::Kit, "_CFCS_FURNCOLOR", nullptr, "цвет фурнитуры комплекта"},
    {K::Variable, G::Kit, "_CFCS_COMPLECTNAME", nullptr, "наименование комплекта для печати"},
    {K::Variable, G::Kit, "_CFCS_PRINTABLE", nullptr, "флаг: комплект печатается"},
    {K::Variable, G::Kit, "_CFCS_PROPERTY", nullptr, "выбранные опции для печати (коды через ;)"},
    {K::Variable, G::Kit, "_CFCS_ALLPROPERTY", nullptr, "все выбранные опции (коды через ;)"},
    {K::Variable, G::Kit, "_CFCS_COMPLECTID", nullptr, "код комплекта"},
    {K::Variable, G::Kit, "_CFCS_SASH", nullptr, "створка: 1 левая или единственная, 2 правая"},

    {K::Variable, G::KitItem, "_FCIS_INDEX", nullptr, "номер артикула в комплекте, с 0"},
    {K::Variable, G::KitItem, "_FCIS_ID", nullptr, "код артикула"},
    {K::Variable, G::KitItem, "_FCIS_ARTICLE", nullptr, "артикул каталога"},
    {K::Variable, G::KitItem, "_FCIS_PRODARTICLE", nullptr, "артикул производителя"},
    {K::Variable, G::KitItem, "_FCIS_PRODARTICLE1", nullptr, "артикул производителя 1"},
    {K::Variable, G::KitItem, "_FCIS_PRODARTICLE2", nullptr, "артикул производителя 2"},
    {K::Variable, G::KitItem, "_FCIS_PRODARTICLE3", nullptr, "артикул производителя 3"},
    {K::Variable, G::KitItem, "_FCIS_NAME", nullptr, "наименование"},
    {K::Variable, G::KitItem, "_FCIS_SHORTNAME", nullptr, "краткое наименование"},
    {K::Variable, G::KitItem, "_FCIS_GOST", nullptr, "ГОСТ"},
    {K::Variable, G::KitItem, "_FCIS_UNIT", nullptr, "единица измерения"},
    {K::Variable, G::KitItem, "_FCIS_PRINTABLE", nullptr, "флаг печати из каталога"},
    {K::Variable, G::KitItem, "_FCIS_SIDENO", nullptr, "номер стороны створки"},
    {K::Variable, G::KitItem, "_FCIS_PARENTCOMPLECT", nullptr, "код комплекта, из которого артикул"},
    {K::Variable, G::KitItem, "_FCIS_PARENTCOMPLECT_NAME", nullptr, "наименование этого комплекта"},
    {K::Variable, G::KitItem, "_FCIS_LENGTH", nullptr, "длина, мм (0 для штучных)"},
    {K::Variable, G::KitItem, "_FCIS_COUNT", nullptr, "количество"},
    {K::Variable, G::KitItem, "_FCIS_HISTORY", nullptr, "как артикул подобран"},
    {K::Variable, G::KitItem, "_FCIS_COMMENT", nullptr, "примечание"},

    {K::Variable, G::Article, "_ART_SEARCH", nullptr, "текст поиска, которым сужен справочник (пусто — все артикулы)"},
    {K::Variable, G::Article, "_ART_ID", nullptr, "код артикула"},
    {K::Variable, G::Article, "_ART_ARTICLE", nullptr, "артикул каталога"},
    {K::Variable, G::Article, "_ART_PRODARTICLE", nullptr, "артикул производителя 1"},
    {K::Variable, G::Article, "_ART_PRODARTICLE2", nullptr, "артикул производителя 2"},
    {K::Variable, G::Article, "_ART_PRODARTICLE3", nullptr, "артикул производителя 3"},
    {K::Variable, G::Article, "_ART_NAME", nullptr, "наименование"},
    {K::Variable, G::Article, "_ART_SHORTNAME", nullptr, "краткое наименование"},
    {K::Variable, G::Article, "_ART_GOST", nullptr, "ГОСТ"},
    {K::Variable, G::Article, "_ART_UNIT", nullptr, "единица измерения"},
    {K::Variable, G::Article, "_ART_PRICE", nullptr, "цена (число)"},
    {K::Variable, G::Article, "_ART_CURRENCY", nullptr, "валюта цены"},
    {K::Variable, G::Article, "_ART_PRICEGROUPNO", nullptr, "номер ценовой группы (число)"},
    {K::Variable, G::Article, "_ART_PRICEGROUP", nullptr, "наименование ценовой группы"},
    {K::Variable, G::Article, "_ART_SYSTEM", nullptr, "код системы фурнитуры артикула"},
    {K::Variable, G::Article, "_ART_VIRTUAL", nullptr, "флаг: фиктивный артикул"},

    {K::Variable, G::Impact, "_IMP_CATALOG", nullptr, "папка нового каталога"},
    {K::Variable, G::Impact, "_IMP_RUNDATE", nullptr, "дата сравнения заказов"},
    {K::Variable, G::Impact, "_IMP_NO", nullptr, "номер заказа (имя файла, когда номера нет)"},
    {K::Variable, G::Impact, "_IMP_FILE", nullptr, "файл заказа"},
    {K::Variable, G::Impact, "_IMP_DATE", nullptr, "дата регистрации заказа"},
    {K::Variable, G::Impact, "_IMP_CUSTOMER", nullptr, "заказчик"},
    {K::Variable, G::Impact, "_IMP_COMPARED", nullptr, "флаг: заказ прочитан и сравнен"},
    {K::Variable, G::Impact, "_IMP_CHANGEDORDER", nullptr, "флаг: заказ изменится"},
    {K::Variable, G::Impact, "_IMP_BEFORE", nullptr, "сумма заказа по текущему каталогу"},
    {K::Variable, G::Impact, "_IMP_AFTER", nullptr, "сумма заказа по новому каталогу"},
    {K::Variable, G::Impact, "_IMP_DIFF", nullptr, "разница сумм"},
    {K::Variable, G::Impact, "_IMP_PERCENT", nullptr, "разница сумм, %"},
    {K::Variable, G::Impact, "_IMP_CHANGED", nullptr, "число измененных позиций"},
    {K::Variable, G::Impact, "_IMP_FAILING", nullptr, "число позиций, которые не подбираются по новому каталогу"},
    {K::Variable, G::Impact, "_IMP_MISSING", nullptr, "число артикулов, которых нет в новом каталоге"},
    {K::Variable, G::Impact, "_IMP_NOTE", nullptr, "почему заказ не сравнен"},

    {K::Variable, G::Engine, "LINE", nullptr, "номер записи во внутреннем бэнде: 1, 2, …"},
    {K::Variable, G::Engine, "PAGE", nullptr, "номер страницы (в колонтитулах)"},
    {K::Variable, G::Engine, "PAGES", nullptr, "число страниц (в колонтитулах)"},
    {K::Variable, G::Engine, "DATE", nullptr, "дата печати"},
    {K::Variable, G::Engine, "TIME", nullptr, "время печати"},

    {K::Source, G::Sources, kOrderPosSpec, nullptr, "позиции заказа, включенные в расчет"},
    {K::Source, G::Sources, kSelPosSpec, nullptr, "включенные строки выборки"},
    {K::Source, G::Sources, kFrameFurnCompSpec, nullptr, "комплекты текущей позиции"},
    {K::Source, G::Sources, kFurnCompItemSpec, nullptr, "артикулы текущего комплекта"},
    {K::Source, G::Sources, kOrderMatList, nullptr, "ведомость материалов (после _INIT_ORDERMATLIST)"},
    {K::Source, G::Sources, kArticleList, nullptr, "артикулы справочника комплектующих"},
    {K::Source, G::Sources, kImpactList, nullptr, "заказы в списке обновления каталога"},
    {K::Source, G::Sources, "PageHeader", nullptr, "верхний колонтитул каждой страницы"},
    {K::Source, G::Sources, "PageFooter", nullptr, "нижний колонтитул каждой страницы"},

    {K::Function, G::UserFunctions, "_INIT_ORDERMATLIST", "''", "строит ведомость материалов заказа; 'SORT_BY_NAME' — по наименованию"},
    {K::Function, G::UserFunctions, "_INIT_SELMATLIST", "''", "строит ведомость материалов выборки"},
    {K::Function, G::UserFunctions, "_LOADLOGO", nullptr, "загружает логотип из настроек в LogoPicture"},
    {K::Function, G::UserFunctions, "_MONEYBYWORD_RUS", "_ORDER_TOTAL", "сумма прописью в валюте заказа"},
    {K::Function, G::UserFunctions, "_GETCATALOG_FIELDBYID", "_OMS_ID, 'Name'", "поле каталога по коду артикула или ???"},
    {K::Function, G::UserFunctions, "_GETCATALOG_FIELDLISTBYID", "'A-1;A-2', 'ProdArticle; ;Name', ', '", "поля каталога по списку кодов"},
    {K::Function, G::UserFunctions, "_GETSYSPROP_FIELDLISTBYID", "_CFCS_PROPERTY, 'PrintName', ', '", "поля опций по списку кодов, каждое значение один раз"},
    {K::Function, G::UserFunctions, "_REPLACESTR", "_SEL_ORDERLIST, ',', ', '", "замена всех вхождений текста"},
    {K::Function, G::UserFunctions, "_GETFURNITEM_FIELDBYID", "'E120', 'Name'", "поле справочника элементов или ???"},
    {K::Function, G::UserFunctions, "SUM", "frdOrderMatList, _OMS_COST", "сумма выражения по записям источника"},
    {K::Function, G::UserFunctions, "COUNT", "frdOrderPosSpec", "число записей источника"},

    {K::Function, G::Functions, "FormatFloat", "'#,##0.00', _ORDER_TOTAL", "число по образцу: 1 234,50"},
    {K::Function, G::Functions, "IIF", "_POS_OBJECTTYPE = 1, 'дверь', 'окно'", "значение по условию"},
    {K::Function, G::Functions, "Copy", "_ORDER_NO, 1, 4", "часть текста"},
    {K::Function, G::Functions, "Pos", "'-', _ORDER_NO", "позиция текста в тексте, 0 — нет"},
    {K::Function, G::Functions, "Length", "_ORDER_NO", "число символов"},
    {K::Function, G::Functions, "UpperCase", "_ORDER_CUSTOMER", "прописными буквами"},
    {K::Function, G::Functions, "LowerCase", "_ORDER_FURNCOLOR", "строчными буквами"},
    {K::Function, G::Functions, "Trim", "_ORDER_REMARK", "без пробелов по краям"},
    {K::Function, G::Functions, "Round", "_OMS_NUMBER", "округление до целого"},
    {K::Function, G::Functions, "IntToStr", "_OMS_NUMBER", "целое число текстом"},
    {K::Function, G::Functions, "Str", "_POS_NUMBER", "значение текстом"},
    {K::Function, G::Functions, "Min", "_POS_WIDTH, _POS_HEIGHT", "наименьшее из чисел"},
    {K::Function, G::Functions, "Max", "_POS_WIDTH, _POS_HEIGHT", "наибольшее из чисел"},
    {K::Function, G::Functions, "Chr", "13", "символ по коду"},
};
// clang-format on

}  // namespace

// Maps each group to the Russian caption shown above its names. G::Functions leaves the switch
// through its break and reaches the final return. That return also answers any value outside the
// enum, so every call returns a caption.
QString ReportNameGroupCaption(TReportNameGroup group) {
    switch (group) {
        case G::Firm:
            return QStringLiteral("Фирма");
        case G::Order:
            return QStringLiteral("Заказ");
        case G::Selection:
            return QStringLiteral("Выборка");
        case G::Position:
            return QStringLiteral("Позиция");
        case G::Material:
            return QStringLiteral("Строка ведомости материалов");
        case G::Kit:
            return QStringLiteral("Комплект");
        case G::KitItem:
            return QStringLiteral("Артикул комплекта");
        case G::Article:
            return QStringLiteral("Справочник комплектующих");
        case G::Impact:
            return QStringLiteral("Обновление каталога");
        case G::Engine:
            return QStringLiteral("Страница и печать");
        case G::Sources:
            return QStringLiteral("Источники бэндов");
        case G::UserFunctions:
            return QStringLiteral("Функции отчета");
        // The final return gives this case its caption, so no case here needs a return of its own.
        case G::Functions:
            break;
    }
    // Reached for G::Functions and for any out-of-range value: for example, G::Functions yields
    // "Функции выражений".
    return QStringLiteral("Функции выражений");
}

// Compares groups by their declaration order in the enum, not by anything in the table. Firm
// through Impact are declared first, so they answer true, while Engine, Sources and both function
// groups answer false. A new group declared before Impact would count as a module group. Moving
// Engine above Impact would make the module appear to answer LINE or PAGE.
bool IsModuleVariableGroup(TReportNameGroup group) {
    // The enum class has no implicit int conversion, but the built-in relational operators still
    // compare its underlying values. For example, Order (1) <= Impact (8) gives true, and Engine
    // (9) gives false.
    return group <= G::Impact;
}

// Builds the vector once, in a function-local static initialized by an immediately called lambda.
// C++ runs that initialization only once, even when the first calls come from several threads. The
// returned reference stays valid until the program exits, and every call returns the same vector,
// in kEntries order.
const std::vector<TReportName>& ReportVocabulary() {
    static const std::vector<TReportName> names = [] {
        std::vector<TReportName> out;
        // Each table row gives exactly one TReportName, with no sorting, filtering or removal of
        // duplicates, so the vector's size equals the number of rows in kEntries.
        for (const Entry& e : kEntries) {
            TReportName name;
            name.Kind = e.Kind;
            name.Group = e.Group;
            // The names are ASCII, but the descriptions are Russian, so both go through fromUtf8.
            // Latin-1 decoding would garble the descriptions.
            name.Name = QString::fromUtf8(e.Name);
            name.Description = QString::fromUtf8(e.Description);
            // The switch has no default. A Kind added to the enum but not handled here leaves
            // Insert as an empty string.
            switch (e.Kind) {
                case K::Variable:
                    // For example, "_ORDER_NO" becomes "[_ORDER_NO]", the form a template writes
                    // for a variable.
                    name.Insert = QLatin1Char('[') + name.Name + QLatin1Char(']');
                    break;
                case K::Function:
                    // The two-argument arg fills %1 and %2 in a single pass, so a '%' inside the
                    // name or the arguments is never substituted again. For example, _REPLACESTR
                    // with "_SEL_ORDERLIST, ',', ', '" gives "[_REPLACESTR(_SEL_ORDERLIST, ',', ',
                    // ')]", and _LOADLOGO, whose arguments are null, gives "[_LOADLOGO]".
                    name.Insert = e.Arguments
                                      ? QStringLiteral("[%1(%2)]").arg(name.Name, QString::fromUtf8(e.Arguments))
                                      : QLatin1Char('[') + name.Name + QLatin1Char(']');
                    break;
                case K::Source:
                    // A source is not an expression but an attribute of a band element. For
                    // example, "PageHeader" gives data-band="PageHeader".
                    name.Insert = QStringLiteral("data-band=\"%1\"").arg(name.Name);
                    break;
            }
            // Moving the entry avoids copying its three strings into the vector.
            out.push_back(std::move(name));
        }
        return out;
    }();
    return names;
}

}  // namespace qx
