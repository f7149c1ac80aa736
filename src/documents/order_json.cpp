// order_json.cpp — orders built from and written as JSON.
#include "documents/order_json.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <set>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/codec.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/spec_stream.h"
#include "construction/construction.h"
#include "construction/flugel.h"
#include "construction/furn_comp.h"
#include "documents/order.h"
#include "selection/hardware_selection.h"
#include "shell/setup.h"

namespace qx {

namespace {

// --- Reading the description ---

// The fields of one JSON object, each checked for its kind; `path` names the object in messages.
class SpecObject {
public:
    // Wraps one JSON object together with the dotted path that names it, so every message raised
    // while reading a field can point at the exact place in the description, such as
    // positions[2].Sashes[0].HingeID.
    SpecObject(QJsonObject object, QString path) : object_(std::move(object)), path_(std::move(path)) {}

    // Raises for a field the description does not know (a misspelt name would silently be ignored).
    void AllowOnly(std::initializer_list<const char*> names) const {
        // Walks every key actually present in the object and compares it with the allowed names.
        // The first key that matches none of them raises, and that message carries its full path.
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            const QString key = it.key();
            if (std::none_of(names.begin(), names.end(), [&](const char* n) { return key == QLatin1String(n); }))
                throw TqxfError(Format("Неизвестное поле [%s] в описании заказа!", name(key)));
        }
    }

    // Tells a missing field from one that is present with a value. Every getter below returns its
    // fallback only when this is false, and most range checks run only when it is true.
    bool Has(const char* key) const { return object_.contains(QLatin1String(key)); }

    // A missing key gives the fallback unchanged. A key holding a number, a boolean or null raises
    // instead of being converted. A text that is present also has to pass storable.
    QString Text(const char* key, const QString& fallback) const {
        if (!Has(key)) return fallback;
        const QJsonValue v = value(key);
        if (!v.isString()) throw kindError(key, "текстом");
        return storable(key, v.toString());
    }

    // Accepts only a JSON number with no fractional part that lies within [low, high]; the default
    // range is that of int32_t. For example, 2.5 and "3" both raise, while 3.0 returns 3.
    int64_t Integer(const char* key, int64_t fallback, int64_t low = std::numeric_limits<int32_t>::min(),
                    int64_t high = std::numeric_limits<int32_t>::max()) const {
        if (!Has(key)) return fallback;
        const QJsonValue v = value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::floor(d)) throw kindError(key, "целым числом");
        // The bounds are compared as doubles, so a value such as 3e10 is refused here before the
        // cast to int64_t could overflow.
        if (d < static_cast<double>(low) || d > static_cast<double>(high))
            throw TqxfError(Format("Значение поля [%s] вне допустимых пределов [%d..%d]!", name(key),
                                   static_cast<long long>(low), static_cast<long long>(high)));
        return static_cast<int64_t>(d);
    }

    // Refuses anything that is not a finite number, and any magnitude above 1e9. The range-checked
    // overloads below build on this base check.
    double Real(const char* key, double fallback) const {
        if (!Has(key)) return fallback;
        const QJsonValue v = value(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble())) throw kindError(key, "числом");
        // A fixed ceiling for every real field. Tighter limits come from the two overloads that
        // call this one.
        if (std::fabs(v.toDouble()) > 1e9)
            throw TqxfError(Format("Значение поля [%s] вне допустимых пределов!", name(key)));
        return v.toDouble();
    }

    // A real within [low, high].
    double Real(const char* key, double fallback, double low, double high) const {
        // The value is checked only when the key is present, so a fallback outside [low, high] is
        // still returned. For example, NDSTax is checked within 0..100.
        const double v = Real(key, fallback);
        if (Has(key) && (v < low || v > high))
            throw TqxfError(Format("Значение поля [%s] вне допустимых пределов [%s..%s]!", name(key),
                                   QString::number(low), QString::number(high)));
        return v;
    }

    // A real that must be more than zero (a profile's width or thickness).
    double Positive(const char* key, double fallback) const {
        // The negated comparison "!(v > 0)" refuses zero and negative values when the key is
        // given. A missing key returns the fallback without this check.
        const double v = Real(key, fallback);
        if (Has(key) && !(v > 0)) throw TqxfError(Format("Значение поля [%s] должно быть больше нуля!", name(key)));
        return v;
    }

    // A hardware system code, which must be in the catalog's system list.
    QString System(const char* key, const QString& fallback) const {
        // Only a code that was actually given is looked up in the system list. The fallback,
        // usually the order's own system, is returned without that check.
        const QString code = Text(key, fallback);
        if (Has(key) && !SystemExists(code))
            throw TqxfError(Format("Система [%s] из поля [%s] отсутствует в справочнике систем!", code, name(key)));
        return code;
    }

    // Only JSON true or false is accepted. A number such as 1, or the text "true", raises.
    bool Boolean(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        const QJsonValue v = value(key);
        if (!v.isBool()) throw kindError(key, "логическим значением (true/false)");
        return v.toBool();
    }

    // A date must be a text in the short date form that ParseShortDate understands. Any other
    // text, or any other kind of value, raises.
    TDateTime Date(const char* key, TDateTime fallback) const {
        if (!Has(key)) return fallback;
        const QJsonValue v = value(key);
        TDateTime date = 0;
        // date starts at 0 and is set only on a successful parse. On failure the function raises
        // instead of returning that 0.
        if (!v.isString() || !ParseShortDate(v.toString(), date)) throw kindError(key, "датой \"дд.мм.гггг\"");
        return date;
    }

    // A given list replaces the fallback completely rather than being appended to it. Each element
    // must be a text, and each text is checked by storable before it is split.
    QStringList Lines(const char* key, const QStringList& fallback) const {
        if (!Has(key)) return fallback;
        const QJsonValue v = value(key);
        if (!v.isArray()) throw kindError(key, "списком строк");
        QStringList lines;
        for (const QJsonValue& line : v.toArray()) {
            if (!line.isString()) throw kindError(key, "списком строк");
            // A text with line breaks is several lines, as the saved order will read it.
            const QString text = storable(key, line.toString());
            // An empty text is kept as one empty line, so an empty element of the list still
            // counts as a line.
            if (text.isEmpty())
                lines.append(text);
            else
                lines.append(SplitLines(text));
        }
        return lines;
    }

    // A missing key gives an empty array, so callers can loop over it without testing Has first. A
    // value that is present but not an array raises.
    QJsonArray Array(const char* key) const {
        if (!Has(key)) return {};
        const QJsonValue v = value(key);
        if (!v.isArray()) throw kindError(key, "списком");
        return v.toArray();
    }

    // A missing key gives an empty object that keeps the path, so every getter on it returns its
    // fallback. A given value must be an object.
    SpecObject Object(const char* key) const {
        if (!Has(key)) return SpecObject({}, name(key));
        return ElementObject(value(key), name(key));
    }

    // Used for array elements as well as for fields. The path passed in names the element in the
    // message raised for a value that is not an object.
    static SpecObject ElementObject(const QJsonValue& v, const QString& path) {
        if (!v.isObject()) throw TqxfError(Format("Поле [%s] должно быть объектом!", path));
        return SpecObject(v.toObject(), path);
    }

    // Builds the dotted name used in messages. At the top level, where the path is empty, the key
    // stands alone; otherwise it is appended to the path, as in header.No.
    QString name(const QString& key) const { return path_.isEmpty() ? key : path_ + QLatin1Char('.') + key; }
    QString name(const char* key) const { return name(QString::fromLatin1(key)); }

private:
    // Looks the key up only after Has has confirmed it, so callers never meet an undefined value
    // here.
    QJsonValue value(const char* key) const { return object_.value(QLatin1String(key)); }
    // A zero character ends a text in the order file: what follows it would be lost on saving.
    QString storable(const char* key, const QString& text) const {
        // The zero-character test runs before the encoding test. The encoding test takes the index
        // returned by FirstNonCp1251, where a negative value means every character fits.
        if (text.contains(QChar(0)))
            throw TqxfError(
                Format("Поле [%s] содержит символ с кодом 0: такой текст нельзя сохранить в заказе!", name(key)));
        // The order file keeps texts in Windows-1251: any other character would be lost on saving.
        if (const qsizetype at = FirstNonCp1251(text); at >= 0)
            throw TqxfError(
                Format("Поле [%s] содержит символ %s, которого нет в кодировке Windows-1251: такой "
                       "текст нельзя сохранить в заказе!",
                       name(key), CharAtText(text, at)));
        // The text comes back unchanged. Its only job here is to raise for a text that the order
        // file could not keep.
        return text;
    }
    // Returns the error instead of throwing it, so each caller writes "throw kindError(...)". The
    // kind string is UTF-8 Russian text, which is why it is read with fromUtf8.
    TqxfError kindError(const char* key, const char* kind) const {
        return TqxfError(Format("Поле [%s] должно быть %s!", name(key), QString::fromUtf8(kind)));
    }

    QJsonObject object_;
    QString path_;
};

// Price groups 1 … 10 give a discount column of PriceGrp; 0 is the list price.
constexpr int kPriceGroupCount = 10;

// Indexed by the figure number 0…7, which buildPosition limits to that range. These names make up
// the default position name.
const char* const kFigureNames[8] = {"Комплект стандартный", "Комплект штульповый", "Комплект штульповый",
                                     "Комплект трапеция",    "Комплект трапеция",   "Комплект треугольный",
                                     "Комплект треугольный", "Комплект арка"};

// Each field falls back to the value the order already holds, so a missing field keeps the
// defaults that InitNewOrder set. Unknown fields raise before anything is assigned.
void readHeader(TqxfOrder& order, const SpecObject& h) {
    h.AllowOnly(
        {"No",       "AltNo",        "Customer", "ObjectName", "Address",          "Phone",          "Remark",
         "RegDate",  "RegDateSet",   "Created",  "Changed",    "ProfSys",          "InnerProfColor", "OuterProfColor",
         "FurnSys",  "FurnColor",    "Handle",   "Material",   "FalzType",         "DornType",       "StulpType",
         "OpenType", "PriceGroupNo", "NDSTax",   "TotalNDS",   "ShowIncludingNDS", "Currency",       "Notes",
         "Spare1",   "Spare2",       "Spare3",   "Currencies"});
    // Texts, dates and booleans are read one by one in the order of the allowed list. The first
    // bad field raises, and the fields after it are not read.
    order.No = h.Text("No", order.No);
    order.AltNo = h.Text("AltNo", order.AltNo);
    order.Customer = h.Text("Customer", order.Customer);
    order.ObjectName = h.Text("ObjectName", order.ObjectName);
    order.Address = h.Text("Address", order.Address);
    order.Phone = h.Text("Phone", order.Phone);
    order.Remark = h.Text("Remark", order.Remark);
    order.RegDate = h.Date("RegDate", order.RegDate);
    order.RegDateSet = h.Boolean("RegDateSet", order.RegDateSet);
    order.Created = h.Date("Created", order.Created);
    order.Changed = h.Date("Changed", order.Changed);
    // A system given without its colours brings its base colours, as a new order's defaults do.
    order.ProfSys = h.Text("ProfSys", order.ProfSys);
    // The base colour is looked up only when ProfSys is given. For example, ProfSys given without
    // InnerProfColor takes the system's base colour, while ProfSys given with InnerProfColor keeps
    // the colour given.
    const QString profColor = h.Has("ProfSys") ? GetSystemBaseColor(order.ProfSys) : QString();
    order.InnerProfColor = h.Text("InnerProfColor", h.Has("ProfSys") ? profColor : order.InnerProfColor);
    order.OuterProfColor = h.Text("OuterProfColor", h.Has("ProfSys") ? profColor : order.OuterProfColor);
    // Only the hardware system is checked against the system list here. ProfSys above is taken as
    // text without that check.
    order.FurnSys = h.System("FurnSys", order.FurnSys);
    order.FurnColor = h.Text("FurnColor", h.Has("FurnSys") ? GetSystemBaseColor(order.FurnSys) : order.FurnColor);
    order.Handle = h.Text("Handle", order.Handle);
    order.Material = static_cast<int32_t>(h.Integer("Material", order.Material));
    order.FalzType = static_cast<int32_t>(h.Integer("FalzType", order.FalzType));
    order.DornType = static_cast<int32_t>(h.Integer("DornType", order.DornType));
    order.StulpType = static_cast<int32_t>(h.Integer("StulpType", order.StulpType));
    order.OpenType = static_cast<int32_t>(h.Integer("OpenType", order.OpenType));
    // 0 stands for the list price and 1 … 10 for the discount columns. Any other number raises.
    order.PriceGroupNo = static_cast<int32_t>(h.Integer("PriceGroupNo", order.PriceGroupNo, 0, kPriceGroupCount));
    // The tax is read as a double within 0..100 and narrowed to float, which is the type the order
    // stores.
    order.NDSTax = static_cast<float>(h.Real("NDSTax", order.NDSTax, 0, 100));
    order.TotalNDS = h.Boolean("TotalNDS", order.TotalNDS);
    order.ShowIncludingNDS = h.Boolean("ShowIncludingNDS", order.ShowIncludingNDS);
    order.Currency = static_cast<int32_t>(h.Integer("Currency", order.Currency));
    order.Notes = h.Lines("Notes", order.Notes);
    order.Spare1 = static_cast<int32_t>(h.Integer("Spare1", order.Spare1));
    order.Spare2 = static_cast<int32_t>(h.Integer("Spare2", order.Spare2));
    order.Spare3 = static_cast<int32_t>(h.Integer("Spare3", order.Spare3));
}

// A rate list that is present replaces the order's rates entirely. BuildOrderFromSpec calls this
// at most once, because giving the list in both places raises first.
void readRates(TqxfOrder& order, const QJsonArray& rates, const QString& path) {
    // The list is cleared before any element is read, so an empty array leaves the order with no
    // rates. An element that raises partway through leaves the list filled only up to that
    // element.
    order.ClearCurrencies();
    for (int i = 0; i < rates.size(); ++i) {
        const QString itemPath = Format("%s[%d]", path, i);
        const SpecObject r = SpecObject::ElementObject(rates[i], itemPath);
        r.AllowOnly({"ID", "Rate"});
        // Both fields are required because the fallbacks passed below, 0, must never enter the
        // list.
        if (!r.Has("ID") || !r.Has("Rate"))
            throw TqxfError(Format("В описании курса [%s] нужны поля ID и Rate!", itemPath));
        const double rate = r.Real("Rate", 0);
        // A rate of zero is accepted; only a negative rate is refused. The rate is stored as float
        // next to an ID within int32.
        if (rate < 0) throw TqxfError(Format("Курс валюты [%s] не может быть отрицательным!", itemPath));
        order.Currencies.push_back(
            TqxfCurrencyItem{static_cast<int32_t>(r.Integer("ID", 0)), static_cast<float>(rate)});
    }
}

// A numeric edit of the position dialog read as an integer: a real is rounded, ties to even.
int32_t sizeValue(const SpecObject& p, const char* key, int32_t fallback) {
    // Reads the value through Real, which checks that it is a finite number. The tighter limit of
    // 1e6 then keeps the rounded value well within int32_t.
    const double v = p.Real(key, fallback);
    if (std::fabs(v) > 1e6) throw TqxfError(Format("Значение поля [%s] вне допустимых пределов!", p.name(key)));
    // nearbyint uses the current rounding mode, which by default rounds ties to even. For example,
    // 700.5 gives 700 and 701.5 gives 702.
    return static_cast<int32_t>(std::nearbyint(v));
}

// The sizes as the position dialog leaves them for the figure: defaults where a size is missing,
// the coupled edits of the two-sash figures and of the arch, and the arch radius rule of OK.
TSizeRec readSizes(const SpecObject& p, uint8_t figure, uint8_t objType) {
    // Every field not set below keeps TSizeRec's own defaults. Only the sizes the figure uses are
    // filled in.
    TSizeRec s;
    s.Figure = figure;
    // A door with a threshold defaults to 900 × 2100 and anything else to 700 × 1400. The
    // positivity check then covers values that were given as well as these defaults.
    s.W = sizeValue(p, "W", objType == kObjDoorWithThreshold ? 900 : 700);
    s.H = sizeValue(p, "H", objType == kObjDoorWithThreshold ? 2100 : 1400);
    if (s.W <= 0 || s.H <= 0)
        throw TqxfError(Format("Размеры позиции должны быть больше нуля: [%s] = %d, [%s] = %d!", p.name("W"), s.W,
                               p.name("H"), s.H));
    switch (figure) {
        case 1:
        case 2:
            // The sum check applies only when W, X and Y are all given. For example, W 1200 with X
            // 700 and Y 600 raises, because 700 + 600 = 1300.
            if (p.Has("W") && p.Has("X") && p.Has("Y") && sizeValue(p, "X", 0) + sizeValue(p, "Y", 0) != s.W)
                throw TqxfError(Format("Ширина [%s] = %d не равна сумме ширин створок [%s] + [%s] = %d!", p.name("W"),
                                       s.W, p.name("X"), p.name("Y"), sizeValue(p, "X", 0) + sizeValue(p, "Y", 0)));
            // When X is given, or neither X nor Y is given, X leads: W 1200 alone gives X 600 and
            // Y 600, and X 400 gives Y 800. When only Y is given, X is the remainder, so Y 500
            // gives X 700.
            if (p.Has("X") || !p.Has("Y")) {
                s.X = sizeValue(p, "X", s.W / 2);
                s.Y = sizeValue(p, "Y", s.W - s.X);
            } else {
                s.Y = sizeValue(p, "Y", 0);
                // Y may be larger than W here, for example Y 1300 with W 1200, which gives a
                // negative X that the check below refuses.
                s.X = s.W - s.Y;
            }
            if (s.X <= 0 || s.Y <= 0)
                throw TqxfError(Format("Ширины створок должны быть больше нуля: [%s] = %d, [%s] = %d!", p.name("X"),
                                       s.X, p.name("Y"), s.Y));
            break;
        case 3:
        case 4:
            // Figures 3 and 4 use only X, which defaults to half the height. For example, H 1400
            // gives X 700; Y and R stay unset.
            s.X = sizeValue(p, "X", s.H / 2);
            break;
        case 7: {
            // The radius decides and the rise follows from it, as the radius edit does; a rise alone
            // gives its radius. The arch radius rule of OK: never less than a semicircle.
            const long double half = static_cast<long double>(s.W) / 2;
            // With neither R nor X given, the radius is half the width, which is a semicircle.
            long double r = half;
            if (p.Has("R"))
                r = p.Real("R", 0);
            else if (p.Has("X"))
                r = ArcRadius(sizeValue(p, "X", 0), s.W);
            // A smaller radius, whether given or derived from the rise, is raised to half the
            // width. For example, W 1000 with R 400 gives 500.
            if (r < half) r = half;
            s.R1 = s.R2 = static_cast<float>(r);
            // The rise stored in X is always recomputed from the final radius. A given X therefore
            // only affects the result through the radius derived from it.
            s.X = static_cast<int32_t>(std::nearbyint(ArcRise(s.R1, s.W)));
            break;
        }
        default:
            break;  // rectangle and triangles: X, Y and R are not used
    }
    return s;
}

// Builds one sash's hardware choice. Only Dorn and HandleID have defaults from the caller; every
// other ID falls back to empty, and the flags and lists fall back to off and empty.
TFurnChoice readSash(const SpecObject& f, int32_t defaultDorn, const QString& defaultHandle) {
    f.AllowOnly({"Dorn", "ComplectID", "HingeID", "HandleID", "LockID", "CylinderID", "DriveID", "LatchID",
                 "UserHandleHeight", "HandleHeight", "Props", "DopComplects"});
    TFurnChoice c;
    c.Dorn = static_cast<int32_t>(f.Integer("Dorn", defaultDorn));
    c.ComplectID = f.Text("ComplectID", {});
    c.HingeID = f.Text("HingeID", {});
    // Only the active sash receives the order's handle as its default. For any other sash the
    // caller passes an empty text.
    c.HandleID = f.Text("HandleID", defaultHandle);
    c.LockID = f.Text("LockID", {});
    c.CylinderID = f.Text("CylinderID", {});
    c.DriveID = f.Text("DriveID", {});
    c.LatchID = f.Text("LatchID", {});
    c.UserHandleHeight = f.Boolean("UserHandleHeight", false);
    // The handle height must be 0…100000. It is 0 when the field is not given.
    c.HandleHeight = static_cast<int32_t>(f.Integer("HandleHeight", 0, 0, 100000));
    c.Props = f.Lines("Props", {});
    c.DopComplects = f.Lines("DopComplects", {});
    return c;
}

// Reads one position in a fixed order: its own fields, then the order's defaults through
// GiveDefaults, then the geometry from the sizes, then the hardware selection with SelectHardware.
// An unknown field raises before anything is set.
void buildPosition(TqxfOrder& order, TqxfConstruction& position, const SpecObject& p) {
    p.AllowOnly({"PosNo",     "PosName", "Quantity",  "ObjType",  "Checked",   "Notes",         "Figure",
                 "W",         "H",       "X",         "Y",        "R",         "FurnSys",       "ProfSys",
                 "FurnColor", "Falz",    "StulpType", "OpenType", "ProfWidth", "ProfThickness", "Sashes"});
    const TqxfSetup& setup = Setup();
    // The setup's default hardware system group decides whether a position without ObjType is a
    // door with a threshold or a window.
    const int32_t defaultObjType = setup.DefFurnSysGroup == 1 ? kObjDoorWithThreshold : kObjWindow;
    // Only 0 and 1 are accepted for ObjType; the default name below treats anything other than
    // kObjWindow as a door with a threshold.
    const uint8_t objType = static_cast<uint8_t>(p.Integer("ObjType", defaultObjType, 0, 1));
    // The range 0..7 keeps the figure a valid index into kFigureNames.
    const uint8_t figure = static_cast<uint8_t>(p.Integer("Figure", 0, 0, 7));
    position.PosName = p.Text("PosName", QString::fromUtf8(objType == kObjWindow ? "Окно: " : "Дверь с порогом: ") +
                                             QString::fromUtf8(kFigureNames[figure]));
    position.Quantity = static_cast<int32_t>(p.Integer("Quantity", 1, 0, 99999));
    position.ObjType = objType;
    position.Checked = p.Boolean("Checked", true);
    position.Notes = p.Lines("Notes", {});
    // Figure 1 is two sashes with the right one active, figure 2 is two sashes with the left one
    // active, and every other figure has one sash.
    position.FlugelMode = figure == 1 ? kTwoSashesRightActive : figure == 2 ? kTwoSashesLeftActive : kOneSash;

    // Every per-position setting falls back to the order's header value. Only FurnSys is checked
    // against the system list.
    const QString furnSys = p.System("FurnSys", order.FurnSys);
    const QString profSys = p.Text("ProfSys", order.ProfSys);
    const QString furnColor = p.Text("FurnColor", order.FurnColor);
    const int32_t falz = static_cast<int32_t>(p.Integer("Falz", order.FalzType));
    const int32_t stulpType = static_cast<int32_t>(p.Integer("StulpType", order.StulpType));
    const int32_t openType = static_cast<int32_t>(p.Integer("OpenType", order.OpenType));
    // Profile width and thickness fall back to the setup's defaults. A given value must be above
    // zero.
    const float profWidth = static_cast<float>(p.Positive("ProfWidth", setup.DefProfWidth));
    const float profThickness = static_cast<float>(p.Positive("ProfThickness", setup.DefProfThickness));
    // The position dialog gives a new position the order's defaults.
    order.GiveDefaults(position);

    // The figure decides the sash count. This count limits the loop below, and the Sashes list has
    // to match it when it is given.
    const int sashCount = position.FlugelMode == kOneSash ? 1 : 2;
    const QJsonArray sashes = p.Array("Sashes");
    // Sashes, when given, are given for every sash of the figure.
    if (p.Has("Sashes") && sashes.size() != sashCount)
        throw TqxfError(Format("Фигура %d имеет створок: %d, а в описании [%s] их %d!", figure, sashCount,
                               p.name("Sashes"), static_cast<int>(sashes.size())));
    // The order's default handle goes to the active sash, as the hardware dialog proposes it.
    const int activeSash = position.FlugelMode == kTwoSashesRightActive ? 1 : 0;
    // Two slots are always present, because SetFurniture takes both. For a one-sash figure the
    // second slot stays default-constructed.
    TFurnChoice choices[2];
    for (int i = 0; i < sashCount; ++i) {
        // A sash that the description leaves out gets no hardware.
        if (i >= sashes.size()) {
            // When no Sashes list is given, each sash gets only the order's default Dorn, with no
            // hardware IDs.
            choices[i].Dorn = order.DornType;
            continue;
        }
        const SpecObject sash = SpecObject::ElementObject(sashes[i], Format("%s[%d]", p.name("Sashes"), i));
        choices[i] = readSash(sash, order.DornType, i == activeSash ? order.Handle : QString());
    }

    // The geometry takes the first sash's Dorn. It is built before SetFurniture, which then
    // receives both choices.
    position.BuildGeometry(readSizes(p, figure, objType), choices[0].Dorn);
    position.SetFurniture(furnSys, profSys, choices[0], choices[1], furnColor, falz, stulpType, openType, profWidth,
                          profThickness, SelectHardware);
}

// --- Writing ---

QJsonArray linesToJson(const QStringList& lines) {
    // Each line becomes one JSON string, in the same order.
    return QJsonArray::fromStringList(lines);
}

// A point of doubles becomes a two-element array, [x, y].
QJsonArray pair(double x, double y) {
    return QJsonArray{x, y};
}

// Float coordinates go through SingleToJson, so they show their shortest float text rather than
// the widened double.
QJsonValue pairF(float x, float y) {
    return QJsonArray{SingleToJson(x), SingleToJson(y)};
}

// Dates are written in the same short form that Date reads back.
QString dateText(TDateTime value) {
    return FormatShortDate(value);
}

}  // namespace

// Writes a float as the double with the float's shortest decimal text. For example, 0.1f is
// written as 0.1 rather than 0.100000001490116.
QJsonValue SingleToJson(float value) {
    if (!std::isfinite(value)) return QJsonValue(QJsonValue::Null);
    char buffer[64];
    // With no precision argument, to_chars gives the shortest text that reads back as the same
    // float. The 64-byte buffer is far larger than that text can be.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = value;
    // The text is read back as a double, so the JSON number has those digits. shortest was set to
    // the widened value first, which stays in place should the parse fail.
    std::from_chars(buffer, result.ptr, shortest);
    return shortest;
}

// A syntax error raises with Qt's message and byte offset. A document whose top level is an array
// or another value raises too.
QJsonObject ParseOrderSpec(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw TqxfError(Format("Ошибка разбора JSON: %s (смещение %d)!", error.errorString(), error.offset));
    if (!document.isObject()) throw TqxfError(QStringLiteral("Описание заказа должно быть объектом JSON!"));
    return document.object();
}

// Opening errors raise with the native path. The content is read only up to kMaxOrderSpecBytes,
// and the bytes read while looking for the first character are passed on rather than read again.
QJsonObject ReadOrderSpecFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TqxfError(Format("Не удается открыть файл описания заказа \"%s\": %s", QDir::toNativeSeparators(fileName),
                               file.errorString()));
    // The blanks before the first character are read a piece at a time, so a file of another kind
    // is refused after its first piece.
    QByteArray head;
    // Stops at end of file, at the first non-blank byte, or once only blanks exceed the limit. For
    // example, a file that begins with "[" raises after its first 4096 bytes have been read.
    for (;;) {
        const QByteArray piece = file.read(4096);
        if (piece.isEmpty()) break;
        head += piece;
        // The three bytes of a leading byte order mark are skipped before looking for blanks. The
        // whole head is scanned again after each piece.
        qsizetype first = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (first < head.size() && std::isspace(static_cast<unsigned char>(head[first])))
            ++first;
        // Only the first non-blank byte is checked here. The rest of the content is left for the
        // JSON parser.
        if (first < head.size()) {
            if (head[first] != '{') throw TqxfError(QStringLiteral("Описание заказа должно быть объектом JSON!"));
            break;
        }
        // A file made only of blanks stops growing here. The parse then fails on it, or
        // ReadFileAtMost deals with its size.
        if (head.size() > kMaxOrderSpecBytes) break;
    }
    // An empty file reaches the parser with an empty head and raises there as a JSON error.
    return ParseOrderSpec(ReadFileAtMost(file, kMaxOrderSpecBytes, std::move(head)));
}

// Builds the order in a fixed order: a fresh order, then the header, then the rates, then the
// checks that need both, then each position in turn. The first error raises, and the order is left
// built up to that point.
void BuildOrderFromSpec(TqxfOrder& order, const QJsonObject& json) {
    const SpecObject spec(json, QString());
    spec.AllowOnly({"header", "Currencies", "positions"});
    // The order is reset first because every header field falls back to the order's current value.
    // Without the reset, an earlier order's values would survive.
    order.InitNewOrder();
    const SpecObject header = spec.Object("header");
    readHeader(order, header);
    // The rate list is a header field too; it may stand in the header or beside it, once.
    if (spec.Has("Currencies") && header.Has("Currencies"))
        throw TqxfError(QStringLiteral("Курсы валют заданы дважды: [Currencies] и [header.Currencies]!"));
    // At most one of these two calls runs, because giving the list in both places has just raised.
    // With neither, the rates of the new order stay.
    if (spec.Has("Currencies")) readRates(order, spec.Array("Currencies"), QStringLiteral("Currencies"));
    if (header.Has("Currencies")) readRates(order, header.Array("Currencies"), QStringLiteral("header.Currencies"));

    // The pricing context is created once the currency and price group are known, and it lives
    // until every position has been built.
    PricingContextScope context(order);
    // The positions of an order ask for the prices of the same articles again and again.
    ArticlePriceMemo prices;
    const QJsonArray positions = spec.Array("positions");
    // An order with neither a number nor a position is no order: nothing would tell it apart.
    if (order.No.trimmed().isEmpty() && positions.isEmpty())
        throw TqxfError(QStringLiteral("В описании заказа нет ни номера [header.No], ни позиций [positions]!"));
    // The properties dialog only offers currencies of the order's rate list; without a rate of its
    // own currency every price would be wrong.
    if (!positions.isEmpty() && FindRate(&order.Currencies, order.Currency) < 0)
        throw TqxfError(Format("Валюта заказа [%d] отсутствует в курсах заказа!", order.Currency));
    // Positions are numbered in list order. Each one is added only after it has been built
    // completely.
    for (int i = 0; i < positions.size(); ++i) {
        const QString path = Format("positions[%d]", i);
        std::unique_ptr<TqxfConstruction> position = order.NewPosition();
        // The default number is the next one, padded to three digits. For example, with two
        // positions added it is 003. It is set before the try so that the catch can name the
        // position even when the element is not an object.
        position->PosNo = Format("%.3d", order.Count() + 1);
        try {
            const SpecObject p = SpecObject::ElementObject(positions[i], path);
            // A given PosNo replaces the default. Numbers are not checked for repeats.
            position->PosNo = p.Text("PosNo", position->PosNo);
            buildPosition(order, *position, p);
        } catch (const std::exception& e) {
            // Any error while building the position is raised again with the position's number
            // appended on a new line. The position is then dropped, because AddPosition is not
            // reached.
            throw TqxfError(Format("%s\r\n[Позиция: %s]", ExceptionText(e), position->PosNo));
        }
        // Ownership of the position passes to the order here.
        order.AddPosition(std::move(position));
    }
}

// A position without a kit writes null. Lengths go through SingleToJson; the IDs, images and
// colours are written as they are stored.
QJsonValue FurnCompToJson(const TqxfFurnComp* kit) {
    if (!kit) return QJsonValue(QJsonValue::Null);
    QJsonArray items;
    // Writes one object per kit item, in the kit's order.
    for (const auto& item : kit->Items)
        items.append(QJsonObject{{"Article", item->Article},
                                 {"Length", SingleToJson(item->Length)},
                                 {"Count", item->Count},
                                 {"Origin", item->Origin},
                                 {"Note", item->Note},
                                 {"SideNo", item->SideNo},
                                 {"ComplectID", item->ComplectID}});
    // Every field of the kit is written, including the Props and DopComplects lines.
    return QJsonObject{{"FurnSys", kit->FurnSys},
                       {"ProfSys", kit->ProfSys},
                       {"Color", kit->Color},
                       {"ComplectID", kit->ComplectID},
                       {"HingeID", kit->HingeID},
                       {"HandleID", kit->HandleID},
                       {"LockID", kit->LockID},
                       {"CylinderID", kit->CylinderID},
                       {"DriveID", kit->DriveID},
                       {"LatchID", kit->LatchID},
                       {"ComplectImage", kit->ComplectImage},
                       {"HandleImage", kit->HandleImage},
                       {"HingeImage", kit->HingeImage},
                       {"DriveImage", kit->DriveImage},
                       {"ReservedImage", kit->ReservedImage},
                       {"HandleColor", kit->HandleColor},
                       {"HingeColor", kit->HingeColor},
                       {"DriveColor", kit->DriveColor},
                       {"ReservedColor", kit->ReservedColor},
                       {"HandleHeight", kit->HandleHeight},
                       {"UserHandleHeight", kit->UserHandleHeight},
                       {"Props", linesToJson(kit->Props)},
                       {"DopComplects", linesToJson(kit->DopComplects)},
                       {"Items", items}};
}

// Money values are written as text through MoneyToText rather than as JSON numbers. Quantities go
// through SingleToJson.
QJsonArray MatListToJson(const TqxfMatList& list) {
    QJsonArray lines;
    for (const auto& line : list)
        lines.append(QJsonObject{{"ID", line->ID},
                                 {"Number", SingleToJson(line->Number)},
                                 {"Price", MoneyToText(line->Price)},
                                 {"ListPrice", MoneyToText(line->ListPrice)},
                                 {"Cost", MoneyToText(line->Cost)}});
    return lines;
}

// A sash that does not exist writes null, so Flugel2 of a one-sash position is null.
QJsonValue FlugelToJson(const TqxfFlugel& flugel) {
    if (!flugel.Exists()) return QJsonValue(QJsonValue::Null);
    int32_t width = 0, height = 0;
    // The size comes from the sash itself, not from the position.
    flugel.GetSize(width, height);
    QJsonArray points;
    // Points are written as integer-valued pairs in list order, while the lines refer to them by
    // coordinates.
    for (const auto& point : flugel.Points)
        points.append(pair(point->X, point->Y));
    QJsonArray lines;
    for (const auto& line : flugel.Lines)
        lines.append(QJsonObject{
            {"R1", SingleToJson(line->R1)},
            {"R2", SingleToJson(line->R2)},
            {"Center", pairF(line->Center.X, line->Center.Y)},
            {"StartPoint",
             pair(line->StartPoint ? line->StartPoint->X : 0, line->StartPoint ? line->StartPoint->Y : 0)},
            {"EndPoint", pair(line->EndPoint ? line->EndPoint->X : 0, line->EndPoint ? line->EndPoint->Y : 0)},
            {"Opening", line->Opening},
            {"RotSide", line->RotSide},
            {"Handled", line->Handled},
            {"Banded", line->Banded},
            {"Drived", line->Drived},
            {"HandleHeight", line->HandleHeight},
            {"HandlePoint", pair(line->HandlePoint.X, line->HandlePoint.Y)}});
    // Besides the kit and the material list, the sum of that list is written, as computed by
    // MatListSum.
    return QJsonObject{{"Dorn", flugel.Dorn},
                       {"Width", width},
                       {"Height", height},
                       {"Points", points},
                       {"Lines", lines},
                       {"FurnComp", FurnCompToJson(flugel.FurnComp.get())},
                       {"MatList", MatListToJson(flugel.MatList)},
                       {"MatListSum", MoneyToText(flugel.MatListSum())}};
}

// Both sash pointers are dereferenced, so a position must hold both Flugel1 and Flugel2 objects
// even when only one sash exists.
QJsonObject PositionToJson(const TqxfConstruction& position) {
    int32_t width = 0, height = 0;
    position.GetSize(width, height);
    return QJsonObject{{"Checked", position.Checked},
                       {"PosNo", position.PosNo},
                       {"PosName", position.PosName},
                       {"Quantity", position.Quantity},
                       {"ObjType", position.ObjType},
                       {"FurnSys", position.FurnSys},
                       {"ProfSys", position.ProfSys},
                       {"FurnColor", position.FurnColor},
                       {"Falz", position.Falz},
                       {"StulpType", position.StulpType},
                       {"OpenType", position.OpenType},
                       {"ProfWidth", SingleToJson(position.ProfWidth)},
                       {"ProfThickness", SingleToJson(position.ProfThickness)},
                       {"Price", MoneyToText(position.Price)},
                       {"TotalPrice", MoneyToText(position.TotalPrice())},
                       {"Notes", linesToJson(position.Notes)},
                       {"FlugelMode", position.FlugelMode},
                       {"Width", width},
                       {"Height", height},
                       {"Flugel1", FlugelToJson(*position.Flugel1)},
                       {"Flugel2", FlugelToJson(*position.Flugel2)}};
}

// Writes the whole order, including fields that the description cannot set, such as FileHeader,
// Version and Obsolete1/2. The sums and the material list are computed at the moment of writing.
QJsonObject OrderToJson(const TqxfOrder& order) {
    QJsonArray rates;
    for (const TqxfCurrencyItem& item : order.Currencies)
        rates.append(QJsonObject{{"ID", item.ID}, {"Rate", SingleToJson(item.Rate)}});
    QJsonArray positions;
    for (int i = 0; i < order.Count(); ++i)
        positions.append(PositionToJson(*order.Positions(i)));
    TqxfMatList materials;
    // The order's material list is collected into a local list only for this output; the order
    // itself is not changed.
    order.CollectOrderMaterials(&materials);
    return QJsonObject{{"FileHeader", order.FileHeader},
                       {"Version", order.Version},
                       {"Spare1", order.Spare1},
                       {"Spare2", order.Spare2},
                       {"Created", dateText(order.Created)},
                       {"Changed", dateText(order.Changed)},
                       {"Spare3", order.Spare3},
                       {"No", order.No},
                       {"AltNo", order.AltNo},
                       {"Customer", order.Customer},
                       {"ObjectName", order.ObjectName},
                       {"Address", order.Address},
                       {"Phone", order.Phone},
                       {"Remark", order.Remark},
                       {"RegDate", dateText(order.RegDate)},
                       {"RegDateSet", order.RegDateSet},
                       {"ProfSys", order.ProfSys},
                       {"InnerProfColor", order.InnerProfColor},
                       {"OuterProfColor", order.OuterProfColor},
                       {"FurnSys", order.FurnSys},
                       {"FurnColor", order.FurnColor},
                       {"Handle", order.Handle},
                       {"Obsolete1", order.Obsolete1},
                       {"Obsolete2", order.Obsolete2},
                       {"Material", order.Material},
                       {"FalzType", order.FalzType},
                       {"DornType", order.DornType},
                       {"StulpType", order.StulpType},
                       {"OpenType", order.OpenType},
                       {"PriceGroupNo", order.PriceGroupNo},
                       {"NDSTax", SingleToJson(order.NDSTax)},
                       {"TotalNDS", order.TotalNDS},
                       {"ShowIncludingNDS", order.ShowIncludingNDS},
                       {"Currencies", rates},
                       {"Currency", order.Currency},
                       {"Notes", linesToJson(order.Notes)},
                       {"Positions", positions},
                       {"OrderSum", MoneyToText(order.OrderSum())},
                       {"OrderNDS", MoneyToText(order.OrderNDS())},
                       {"OrderTotal", MoneyToText(order.OrderTotal())},
                       {"MatList", MatListToJson(materials)}};
}

}  // namespace qx
