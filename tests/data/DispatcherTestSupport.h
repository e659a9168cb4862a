#pragma once

// The dispatcher on a working image of its own, driven like the grid drives it: a fixture
// shared by the tests of the channel columns, the common settings and the list sheets.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CellTestSupport.h"
#include "DataTestSupport.h"
#include "MainDatabase.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

// Counts what the controller is asked to do after a request.
class CountingContext : public ImageDispatchContext {
public:
    CountingContext() : ImageDispatchContext(MainDatabase()) {}
    void RestartSettleTimer() override { ++settleRestarts; }
    void TestModified() override { ++modifiedTests; }
    void Post(uint8_t type) override { posted.push_back(type); }
    ChannelListEditor* ListEditor() override { return &editor; }
    ContextHelp* Help() override { return &help; }
    // Knows one command, New: its query disables it, its execution is counted.
    bool RunCommand(CellRequest& request) override {
        commands.push_back(request.logic);
        if (request.logic != CL_Menu_File_New) {
            return false;
        }
        request.itemState |= request.key == kKeyEnter ? 0 : kItemDisabled;
        return true;
    }

    struct Editor : ChannelListEditor {
        void RunCommand(int32_t command, CellRequest&, const ChannelRecord& record,
                        int32_t blockFirst, int32_t blockLast) override {
            runs.push_back({command, record.index, blockFirst, blockLast});
        }
        struct Run {
            int32_t command, index, blockFirst, blockLast;
        };
        std::vector<Run> runs;
    } editor;
    struct Help : ContextHelp {
        void ShowCellHelp(int32_t cellLogic, bool scanEdge) override {
            shown.push_back(cellLogic);
            scanEdges.push_back(scanEdge);
        }
        std::vector<int32_t> shown;
        std::vector<bool> scanEdges;
    } help;
    std::vector<int32_t> commands;  ///< every cell logic offered to RunCommand
    std::vector<uint8_t> posted;    ///< every message posted
    int settleRestarts = 0;
    int modifiedTests = 0;
};

constexpr int kChannel = 5;
constexpr int32_t kRecord = kChannel * kRecordSize;
constexpr int32_t kFlag = kFlagBase + kChannel;

// What a request carries besides its cell.
struct Input {
    int key = kKeyNone;
    std::optional<QByteArray> entry;
    std::optional<int32_t> answer;
};
inline Input Paint() {
    return {};
}
inline Input Key(int key) {
    return {key, std::nullopt, std::nullopt};
}
inline Input Entry(const char* text) {
    return {kKeyEnter, QByteArray(text), std::nullopt};
}
inline Input Answer(int32_t value) {
    return {kKeyNone, std::nullopt, value};
}

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() : dispatcher_(context_) { UseModel(0, 1); }

    // A fresh document for the model and destination: the default image in both images.
    void UseModel(int model, int destination) {
        context_.setup.modelIndex = model;
        context_.setup.destinationCode = destination;
        context_.StartDefaultDocument();
    }

    // Channel kChannel in use at 145 MHz with every switch off, after prepare.
    template <typename Prepare>
    void PutChannel(Prepare prepare) {
        ChannelRecord r;
        r.kind = ChannelKindForModel(context_.setup.modelIndex);
        r.index = kChannel;
        r.inUse = 1;
        r.rxFrequency = 145000000;
        r.bank = kBankNone;
        r.name = {'C', 'H', '5', ' ', ' '};
        prepare(r);
        EncodeRecord(context_.working, r);
    }

    ChannelRecord Channel(int index) {
        ChannelRecord r;
        DecodeRecord(context_.working, r, ChannelKindForModel(context_.setup.modelIndex), index);
        return r;
    }

    CellRequest Run(int32_t logic, int32_t index, const Input& input, CellCanvas* canvas = nullptr,
                    int32_t category = CT_Conv) {
        cell_.category = category;
        cell_.cellLogic = logic;
        cell_.index = index;
        cell_.caption = QByteArray("caption");
        CellRequest request;
        request.cell = &cell_;
        request.grid = &host_;
        request.canvas = canvas;
        request.rect = QRect(0, 0, 40, 20);
        request.key = input.key;
        if (input.entry.has_value()) {
            request.commit = kCommitEntry;
            request.editText = *input.entry;
        }
        if (input.answer.has_value()) {
            answerCell_.cellLogic = Flex0;
            answerCell_.index = *input.answer;
            answerRequest_.cell = &answerCell_;
            request.answer = &answerRequest_;
            request.commit = kCommitAnswer;
        }
        request.refresh = [this](const CellRequest&, int32_t bits) { refreshBits_ = bits; };
        result_ = dispatcher_.Dispatch(request, true);
        return request;
    }

    // A cell of the sheets that are not channel lists (category CT_Func).
    CellRequest RunFunc(int32_t logic, int32_t index, const Input& input,
                        CellCanvas* canvas = nullptr) {
        return Run(logic, index, input, canvas, CT_Func);
    }

    EepromImage WorkingCopy() const {
        EepromImage copy;
        copy.CopyFrom(context_.working);
        return copy;
    }

    CountingContext context_;
    CellDispatcher dispatcher_;
    RecordingHost host_;
    ScriptCell cell_;
    ScriptCell answerCell_;
    CellRequest answerRequest_;
    int result_ = 0;
    int32_t refreshBits_ = 0;  ///< the refresh bits of the last Run
};
