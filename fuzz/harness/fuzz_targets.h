// fuzz_targets.h — the fuzz targets: one harness per reader of outside input, each taking one input
// as bytes and running it the way the program meets such input, inside the fuzz world.
#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx::fuzz {

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* Name;  // also the corpus folder fuzz/corpus/<Name> and the program fuzz_<Name>
    FuzzFunction Run;
};

// Every target, in the order tools/fuzz runs them.
const std::vector<FuzzTarget>& FuzzTargets();
// nullptr for an unknown name.
const FuzzTarget* FindFuzzTarget(const QString& name);

// The harnesses (one unit each).
void FuzzOrderImage(const uint8_t* data, size_t size);
void FuzzSelectionImage(const uint8_t* data, size_t size);
void FuzzConstructionImage(const uint8_t* data, size_t size);
void FuzzIniFile(const uint8_t* data, size_t size);
void FuzzFilterExpression(const uint8_t* data, size_t size);
void FuzzExpression(const uint8_t* data, size_t size);
void FuzzReportTemplate(const uint8_t* data, size_t size);
void FuzzOrderJson(const uint8_t* data, size_t size);
void FuzzParadoxImport(const uint8_t* data, size_t size);
void FuzzSpecStream(const uint8_t* data, size_t size);

}  // namespace qx::fuzz
