// Lookups in the GTEX text database: sheets read it for every cell line, cell-model reference
// and selection list while they are built.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

// A table the size of the complete main database (380 entries, about 1700 lines) with bodies
// of one to seven lines, so that scans and walks cost what they will in the full program.
class SyntheticDatabase {
public:
    static constexpr int kEntries = 380;

    SyntheticDatabase() {
        for (int i = 0; i < kEntries; ++i) {
            keys_.push_back("GI_Synthetic_Entry_" + std::to_string(i));
            storage_.push_back("#" + keys_.back());
            for (int line = 0; line <= i % 7; ++line) {
                storage_.push_back("{($Basic)(%CL_Null)}Body line " + std::to_string(line));
            }
        }
        storage_.push_back("#End_Of_Ovl");
        for (const std::string& line : storage_) {
            pointers_.push_back(line.c_str());
        }
    }

    GtexLineTable Table() const { return {pointers_.data(), static_cast<int>(pointers_.size())}; }
    const std::string& Key(int i) const { return keys_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::string> keys_;
    std::vector<std::string> storage_;
    std::vector<const char*> pointers_;
};

const SyntheticDatabase& Synthetic() {
    static const SyntheticDatabase database;
    return database;
}

// A key that is already at the head of the index.
void BM_GtexHotKey(benchmark::State& state) {
    GtexDatabase reader;
    reader.SetLineTable(MainGtexTable());
    reader.GetFirstLine("GI_Sys_AppTitle");
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.GetFirstLine("GI_Sys_AppTitle"));
    }
}
BENCHMARK(BM_GtexHotKey);

// The first request for the last key: a fresh reader scans the whole table.
void BM_GtexColdKey(benchmark::State& state) {
    const GtexLineTable table = Synthetic().Table();
    const QByteArray last =
        QByteArray::fromStdString(Synthetic().Key(SyntheticDatabase::kEntries - 1));
    for (auto _ : state) {
        GtexDatabase reader;
        reader.SetLineTable(table);
        benchmark::DoNotOptimize(reader.GetFirstLine(last));
    }
}
BENCHMARK(BM_GtexColdKey);

// Every key in turn on a fully indexed reader: the worst case of the index walk, since each
// key found moves to the front and pushes the next one to the back.
void BM_GtexAllKeysInTurn(benchmark::State& state) {
    std::vector<QByteArray> keys;
    for (int i = 0; i < SyntheticDatabase::kEntries; ++i) {
        keys.push_back(QByteArray::fromStdString(Synthetic().Key(i)));
    }
    GtexDatabase reader;
    reader.SetLineTable(Synthetic().Table());
    reader.GetFirstLine(keys.back());
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.GetFirstLine(keys[next]));
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(BM_GtexAllKeysInTurn);

// Reading one entry line by line, as the clone error box and the sheet builder do.
void BM_GtexSequentialLines(benchmark::State& state) {
    GtexDatabase reader;
    reader.SetLineTable(MainGtexTable());
    for (auto _ : state) {
        for (int n = 0; n < 18; ++n) {
            benchmark::DoNotOptimize(reader.GetLine("GI_Mess_CloneErr_Head", n));
        }
    }
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(BM_GtexSequentialLines);

void BM_GtexGetText(benchmark::State& state) {
    GtexDatabase reader;
    reader.SetLineTable(MainGtexTable());
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.GetText("GI_Mess_CloneWrite_Succeeded"));
    }
}
BENCHMARK(BM_GtexGetText);

}  // namespace
