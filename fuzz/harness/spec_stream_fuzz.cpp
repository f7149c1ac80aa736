// spec_stream_fuzz.cpp — the typed stream's decoder on its own: texts (length and Windows-1251
// bytes), 16-byte records of every type code read as every kind, text lines, format stamps and
// element counts, in an order the input gives; every value written again reads back the same.
#include <cmath>
#include <cstring>

#include "common/spec_stream.h"
#include "construction/stream_counts.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "spec_stream";
constexpr int kMaxValues = 4096;

enum Step { kText, kInteger, kByte, kReal, kCurrency, kDate, kBoolean, kLines, kStamp, kCount, kStepCount };

bool sameValue(const TVarValue& a, const TVarValue& b) {
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
        case VarKind::Text:
            return a.Text == b.Text;
        case VarKind::Real:
        case VarKind::Date:
            return std::memcmp(&a.Real, &b.Real, sizeof a.Real) == 0 || (std::isnan(a.Real) && std::isnan(b.Real));
        case VarKind::Currency:
            return a.Currency == b.Currency;
        default:
            return a.Integer == b.Integer;
    }
}

TVarValue rewritten(const TVarValue& value) {
    TSpecStream stream;
    WriteVarToStream(stream, value);
    stream.SetPosition(0);
    TVarValue again;
    ReadVarFromStream(stream, value, again);
    Require(stream.Remaining() == 0, kTarget, QStringLiteral("a written value is not read whole"));
    return again;
}

// A value read and written again reads back as itself (a text after its first trip: bytes that
// Windows-1251 leaves undefined come back as a replacement once).
void requireStable(const TVarValue& value) {
    const TVarValue once = rewritten(value);
    if (value.Kind != VarKind::Text)
        Require(sameValue(once, value), kTarget, QStringLiteral("a value changes when written and read again"));
    Require(sameValue(rewritten(once), once), kTarget, QStringLiteral("a value changes with every trip"));
}

const VarKind kKinds[] = {VarKind::Text,     VarKind::Integer, VarKind::Byte,   VarKind::Real,
                          VarKind::Currency, VarKind::Date,    VarKind::Boolean};

}  // namespace

// Byte 0: the number n of steps (1 to 16), then n step bytes, repeated in turn while data is left;
// the stream's bytes follow.
void FuzzSpecStream(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const size_t steps = 1 + data[0] % 16;
    if (size < 1 + steps) return;
    InputMessages messages;
    TSpecStream stream(
        QByteArray(reinterpret_cast<const char*>(data + 1 + steps), static_cast<qsizetype>(size - 1 - steps)));
    for (int i = 0; i < kMaxValues && stream.Remaining() > 0; ++i) {
        const int step = data[1 + i % steps] % kStepCount;
        const int64_t before = stream.Position();
        const bool read = SystemStep(kTarget, [&] {
            switch (step) {
                case kLines:
                    ReadLines(stream);
                    break;
                case kStamp: {
                    const QString stamp = ReadText(stream);
                    if (VersionAtLeast(stamp, kCurrentStamp) == VersionBefore(stamp, kCurrentStamp))
                        Finding(kTarget, QStringLiteral("a stamp is both before and not before the current one"));
                    break;
                }
                case kCount:
                    ReadStreamCount(stream, 16);
                    break;
                default: {
                    TVarValue templ;
                    templ.Kind = kKinds[step];
                    TVarValue value;
                    ReadVarFromStream(stream, templ, value);
                    Require(value.Kind == templ.Kind, kTarget, QStringLiteral("a value of another kind"));
                    requireStable(value);
                    break;
                }
            }
        });
        if (!read) break;
        Require(stream.Position() > before, kTarget, QStringLiteral("a read does not move on"));
    }
}

}  // namespace qx::fuzz
