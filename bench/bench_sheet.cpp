// Building the memory-channel sheet: 205 rows of 66 cells, rebuilt whenever the user opens the
// sheet, changes the font size or the transceiver options.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"

class QApplication;

namespace {

// Sheets measure captions with the GUI's font metrics, which need a GUI application; no
// display is used. The program has one application object, made in bench_paint.cpp.
QGuiApplication& Application() {
    return BenchApplication();
}

// A script shaped like the memory-channel sheet: an empty rule row, a group header line of
// 66 cells, a rule, a column header line, a rule, then a 200-row loop of one channel line
// whose value cells alternate with one-pixel pillars, every value cell bound to a cell logic
// of the channel record.
class MemorySheetDatabase {
public:
    static constexpr int kValueColumns = 31;

    MemorySheetDatabase() {
        Add("#CellModel_Basic");
        Add("<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)"
            "(PopupMenu=GI_PMenu_Edit)");
        Add("#CellModel_iChN");
        Add(">-WHB(Color=clOlive)(Font=,,clWhite,,,fsBold,)");
        Add("#CellModel_iCG");
        Add("<_H(Color=clGreen)(Font=,,clWhite,,,fsBold,)");
        Add("#CellModel_eWh");
        Add("S<_WHB");
        Add("#CellModel_iSp");
        Add("(Color=clGray)");
        Add("#CellModel_iQp");
        Add("(%CT_Null.CL_Misc_QuarterPillar)");
        Add("#GI_AppInd_MchFuncTitle");
        Add(" Memory CH");
        Add("#GI_Sheet_MemoryCH_Style");
        Add("(TitleColor=clNavy)(TitleFont=DEFAULT_CHARSET,,clYellow,16,,fsBold,)"
            "(TitleString= Memory Channel)(FixedCols=3)(FixedRows=5)(MultiSelect=Line)");
        Add("#GI_Sheet_MemoryCH_BasicCell");
        Add("{($Basic)(%CT_Conv.)(PopupMenu=GI_PMenu_Channel_NO_TX)}");
        Add("#GI_Sheet_MemoryCH_Cells");

        std::string group = "|{($iChN)}|";
        std::string header = "|{($iChN)^!B(@ch0=0)}CH|";
        std::string channel = "|{($iChN)^(%CL_Misc_ChNo_0Base)}999|";
        for (int i = 0; i < kValueColumns; ++i) {
            const std::string logic = CellLogicName(CL_Mch_Freq + i).toStdString();
            group += i % 4 == 0 ? "{($iSp)}|{($iCG)}Group\\nName" : "{($iQp)}|{+}";
            group += "|";
            header += "{($iSp)}|{($iChN)^}Head\\nLine|";
            channel += "{($iQp)}|{($eWh)>(%" + logic + "[@ch0])}999.9999|";
        }
        group += "{+}|{+}";
        header += "";
        channel += "{(@ch0++)}";
        Add("");
        Add(group);
        Add("");
        Add(header);
        Add("");
        Add(":(LoopFrom 200)");
        Add(channel);
        Add(":(LoopTo)");
        Add("#");
        Add("#End_Of_Ovl");
        for (const std::string& line : storage_) {
            pointers_.push_back(line.c_str());
        }
    }

    GtexLineTable Table() const { return {pointers_.data(), static_cast<int>(pointers_.size())}; }

private:
    void Add(std::string line) { storage_.push_back(std::move(line)); }

    std::vector<std::string> storage_;
    std::vector<const char*> pointers_;
};

void BM_BuildMemorySheet(benchmark::State& state) {
    Application();
    static const MemorySheetDatabase script;
    GtexDatabase database;
    database.SetLineTable(script.Table());
    SheetEnvironment environment;
    environment.database = &database;
    environment.optionCode = 3;
    environment.digital = true;
    for (auto _ : state) {
        auto sheet = CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment);
        sheet->Build();
        if (sheet->RowCount() != 205 || sheet->ColCount() != 66) {
            state.SkipWithError("the script does not give a 205 x 66 sheet");
            break;
        }
        benchmark::DoNotOptimize(sheet->CellAt(65, 204).index);
    }
}
BENCHMARK(BM_BuildMemorySheet)->Unit(benchmark::kMillisecond);

}  // namespace
