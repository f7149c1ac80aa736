// fuzz_corpus_test.cpp — every committed input of fuzz/corpus/<target>/ (the seeds and every input
// that once made a reader fail) runs through its target's harness, the same code the fuzzer runs;
// a finding aborts the program with the target and the fault named.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {
namespace {

class WorldEnvironment : public ::testing::Environment {
public:
    void SetUp() override { world_ = std::make_unique<FuzzWorld>(); }
    void TearDown() override { world_.reset(); }

private:
    std::unique_ptr<FuzzWorld> world_;
};

const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new WorldEnvironment);

QDir corpusDir() {
    return QDir(QStringLiteral(QX_FUZZ_CORPUS_DIR));
}

// The committed inputs of a target: seeds/ and regressions/.
QStringList inputsOf(const QString& target, const QString& folder) {
    QStringList files;
    QDirIterator it(corpusDir().filePath(target + QLatin1Char('/') + folder), QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

class FuzzCorpus : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpus, EverySeedAndRegressionInputEndsWithoutAFinding) {
    const FuzzTarget& target = GetParam();
    const QStringList seeds = inputsOf(QString::fromLatin1(target.Name), QStringLiteral("seeds"));
    EXPECT_FALSE(seeds.isEmpty()) << "no seeds for " << target.Name;
    for (const QString& file : seeds + inputsOf(QString::fromLatin1(target.Name), QStringLiteral("regressions"))) {
        SCOPED_TRACE(file.toStdString());
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        target.Run(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(FuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.Name); });

TEST(FuzzCorpusFolders, EachNamesATarget) {
    for (const QString& name : corpusDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(FindFuzzTarget(name), nullptr) << name.toStdString();
}

}  // namespace
}  // namespace qx::fuzz
