// The channel line commands Copy, Paste, Up, Down, Clear, Delete and Insert on a default image
// filled with channels: what each does to the records, what it asks, what it leaves selected.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "DataTestSupport.h"
#include "data/ChannelListEdit.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "text/NameTable.h"

namespace {

// Every line in use carries its own number in its frequency, 144 MHz + number x 25 kHz, so
// that a record shows where it came from.
constexpr uint32_t kBase = 144000000;
constexpr uint32_t kStep = 25000;
// Origin's answer for a line not in use, and Moved's source for lines that end empty.
constexpr int kNotInUse = -1;
// Lines 50-59 start empty.
constexpr int kFirstEmpty = 50;
constexpr int kLastEmpty = 59;

// Keys Confirm receives for each question. The cases compare the recorded keys in the order they
// were asked.
constexpr char kOverflowPaste[] = "GI_AppMess_Conv_Overflow_Paste";
constexpr char kOverwrite[] = "GI_AppMess_Conv_Overwrite";
constexpr char kClear[] = "GI_AppMess_Conv_Clear";
constexpr char kDelete[] = "GI_AppMess_Conv_Delete";
constexpr char kOverflow[] = "GI_AppMess_Conv_Overflow";

// An inclusive range of lines, passed as the block that bounds a command.
struct Block {
    int32_t first;
    int32_t last;
};
// The 200 memory channels, the six scan edges and the call channel. The loop recognises kCall by
// comparing its first line with kCallChannelIndex.
constexpr Block kChannels{0, 199};
constexpr Block kScanEdges{200, 205};
constexpr Block kCall{206, 206};

// Answers the questions in order (OK when none is left) and records their keys.
struct ScriptedConfirmation : ListEditConfirmation {
    // Records every question with its key and the lines it names. It answers from the script and
    // returns true once the script is used up.
    bool Confirm(QByteArrayView key, int32_t first, int32_t last) override {
        asked.push_back(key.toByteArray());
        lines.push_back(ListLinesText(first, last));
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<bool> answers;
    std::vector<QByteArray> asked;
    QStringList lines;  // the lines each question named
};

int Origin(const EepromImage& image, int index) {
    ChannelRecord r;
    DecodeRecord(image, r, kKindModel0Channel, index);
    // An empty line yields kNotInUse even though its frequency bytes are still there.
    return r.inUse != 0 ? static_cast<int>((r.rxFrequency - kBase) / kStep) : kNotInUse;
}

class ChannelListEditTest : public ::testing::Test {
protected:
    ChannelListEditTest() : defaults_(kImageSize), working_(kImageSize) {
        // Both images start from the same default fill. defaults_ is also handed to RunListEdit,
        // and the call channel checks compare against it.
        FillDefaultImage(defaults_, 0, 1);
        working_.CopyFrom(defaults_);
        for (int index = 0; index < kRecordCount; ++index) {
            if (index >= kFirstEmpty && index <= kLastEmpty) {
                continue;
            }
            ChannelRecord r;
            r.kind = kKindModel0Channel;
            r.index = index;
            r.inUse = 1;
            r.rxFrequency = kBase + static_cast<uint32_t>(index) * kStep;
            r.bank = kBankNone;
            r.name = {'L', static_cast<uint8_t>('0' + index / 100),
                      static_cast<uint8_t>('0' + index / 10 % 10),
                      static_cast<uint8_t>('0' + index % 10), ' '};
            EncodeRecord(working_, r);
        }
        for (int index = kFirstEmpty; index <= kLastEmpty; ++index) {
            // An empty line keeps the bytes of the channel it once held.
            ChannelRecord r;
            r.kind = kKindModel0Channel;
            r.index = index;
            r.rxFrequency = kBase + static_cast<uint32_t>(index) * kStep;
            r.bank = kBankNone;
            EncodeRecord(working_, r);
        }
        // The snapshot each case restores from and that ExpectLines compares against.
        original_.CopyFrom(working_);
    }

    // line is the clicked line, first..last is the selection, and block bounds the command.
    // clipboard_ and confirm_ persist between calls, so a Copy followed by a Paste shares the
    // clipboard.
    ListEditResult Run(int32_t command, int32_t line, int32_t first, int32_t last, Block block) {
        ListEditRequest request;
        request.command = command;
        request.kind = kKindModel0Channel;
        request.line = line;
        request.rangeFirst = first;
        request.rangeLast = last;
        request.blockFirst = block.first;
        request.blockLast = block.last;
        return RunListEdit(request, clipboard_, working_, defaults_, confirm_);
    }

    // Every record keeps its bytes and flag byte except those listed, which hold the line of
    // the given origin (or no channel).
    void ExpectLines(const std::vector<std::pair<int, int>>& changed) {
        for (int index = 0; index < kRecordCount; ++index) {
            SCOPED_TRACE(testing::Message() << "record " << index);
            // The listed pairs give the expected origin of a changed record. Any record not listed
            // must keep every byte of its record and of its flag byte at kFlagBase + index.
            const auto it = std::find_if(changed.begin(), changed.end(),
                                         [index](const auto& c) { return c.first == index; });
            if (it != changed.end()) {
                EXPECT_EQ(Origin(working_, index), it->second);
                continue;
            }
            EXPECT_TRUE(SameBytes(original_, working_, index * kRecordSize,
                                  index * kRecordSize + kRecordSize - 1));
            EXPECT_TRUE(SameBytes(original_, working_, kFlagBase + index, kFlagBase + index));
        }
        // Nothing beyond the records and their flag bytes moves.
        EXPECT_TRUE(SameBytes(original_, working_, kRecordCount * kRecordSize, kFlagBase - 1));
        EXPECT_TRUE(SameBytes(original_, working_, kFlagBase + kRecordCount, kImageSize - 1));
    }

    EepromImage defaults_;
    EepromImage working_;
    EepromImage original_;
    ChannelBuffer clipboard_;
    ScriptedConfirmation confirm_;
};

// Lines first..last as they come from the lines from, from + 1, ... (which may be empty).
std::vector<std::pair<int, int>> Moved(int first, int last, int from) {
    std::vector<std::pair<int, int>> lines;
    for (int index = first; index <= last; ++index) {
        // Example: Moved(9, 11, 10) gives (9,10), (10,11), (11,12). A source inside 50-59, or from
        // < 0, yields kNotInUse.
        const int origin = from + index - first;
        const bool empty = from < 0 || (origin >= kFirstEmpty && origin <= kLastEmpty);
        lines.emplace_back(index, empty ? kNotInUse : origin);
    }
    return lines;
}
std::vector<std::pair<int, int>> Empty(int first, int last) {
    return Moved(first, last, kNotInUse);
}
// Joins two expectation lists so that a case can describe several moved runs.
std::vector<std::pair<int, int>> operator+(std::vector<std::pair<int, int>> a,
                                           const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* what;
    // caret is -1 when the command sets no caret. selectionFirst and selectionLast are read only
    // when selects is true.
    int32_t copyFirst, copyLast;  // a Copy before the command; copyFirst < 0 for none
    int32_t command, line, first, last;
    Block block;
    std::vector<QByteArray> asked;
    std::vector<std::pair<int, int>> lines;  // the records that change
    bool selects;
    int32_t selectionFirst, selectionLast;
    int32_t caret;
    const char* status;
};

TEST_F(ChannelListEditTest, EachCommandMovesExactlyItsLines) {
    const Case cases[] = {
        {"copy of 10-14, paste on 198: the overflow question, then 198-199 take 10-11",
         10,
         14,
         CL_PMenu_Paste,
         198,
         198,
         198,
         kChannels,
         {kOverflowPaste, kOverwrite},
         Moved(198, 199, 10),
         true,
         198,
         199,
         -1,
         "GI_AppMess_S_Paste"},
        {"paste into empty lines asks nothing",
         1,
         3,
         CL_PMenu_Paste,
         52,
         52,
         52,
         kChannels,
         {},
         Moved(52, 54, 1),
         true,
         52,
         54,
         -1,
         "GI_AppMess_S_Paste"},
        {"paste goes to the clicked line, not to the selection",
         1,
         2,
         CL_PMenu_Paste,
         20,
         18,
         25,
         kChannels,
         {kOverwrite},
         Moved(20, 21, 1),
         true,
         20,
         21,
         -1,
         "GI_AppMess_S_Paste"},
        {"memory channels paste onto a scan edge",
         7,
         8,
         CL_PMenu_Paste,
         204,
         204,
         204,
         kScanEdges,
         {kOverwrite},
         Moved(204, 205, 7),
         true,
         204,
         205,
         -1,
         "GI_AppMess_S_Paste"},
        {"the call channel takes only the first copied line",
         7,
         9,
         CL_PMenu_Paste,
         206,
         206,
         206,
         kCall,
         {kOverflowPaste, kOverwrite},
         {{206, 7}},
         true,
         206,
         206,
         -1,
         "GI_AppMess_S_Paste"},
        {"paste with an empty clipboard does nothing",
         -1,
         -1,
         CL_PMenu_Paste,
         5,
         5,
         5,
         kChannels,
         {},
         {},
         false,
         0,
         0,
         -1,
         nullptr},
        {"copy clamps a range crossing the block's end",
         -1,
         -1,
         CL_PMenu_Copy,
         199,
         197,
         203,
         kChannels,
         {},
         {},
         true,
         197,
         199,
         -1,
         "GI_AppMess_S_Copy"},
        {"up moves the range and the line above goes below it",
         -1,
         -1,
         CL_PMenu_CarryUp,
         12,
         10,
         12,
         kChannels,
         {},
         Moved(9, 11, 10) + Moved(12, 12, 9),
         true,
         9,
         11,
         9,
         nullptr},
        {"down moves the range and the line below goes above it",
         -1,
         -1,
         CL_PMenu_CarryDown,
         10,
         10,
         12,
         kChannels,
         {},
         Moved(10, 10, 13) + Moved(11, 13, 10),
         true,
         11,
         13,
         13,
         nullptr},
        {"up on channel 0 does nothing",
         -1,
         -1,
         CL_PMenu_CarryUp,
         0,
         0,
         0,
         kChannels,
         {},
         {},
         false,
         0,
         0,
         -1,
         nullptr},
        {"down on channel 199 does nothing",
         -1,
         -1,
         CL_PMenu_CarryDown,
         199,
         199,
         199,
         kChannels,
         {},
         {},
         false,
         0,
         0,
         -1,
         nullptr},
        {"down on the last scan edge does nothing",
         -1,
         -1,
         CL_PMenu_CarryDown,
         205,
         204,
         205,
         kScanEdges,
         {},
         {},
         false,
         0,
         0,
         -1,
         nullptr},
        {"up of a range crossing into the scan edges is clamped to 199",
         -1,
         -1,
         CL_PMenu_CarryUp,
         199,
         199,
         201,
         kChannels,
         {},
         Moved(198, 198, 199) + Moved(199, 199, 198),
         true,
         198,
         198,
         198,
         nullptr},
        {"clear asks even for an empty line",
         -1,
         -1,
         CL_PMenu_Clear,
         55,
         55,
         55,
         kChannels,
         {kClear},
         Empty(55, 55),
         false,
         0,
         0,
         -1,
         "GI_AppMess_S_Clear"},
        {"clear of a range",
         -1,
         -1,
         CL_PMenu_Clear,
         3,
         2,
         4,
         kChannels,
         {kClear},
         Empty(2, 4),
         false,
         0,
         0,
         -1,
         "GI_AppMess_S_Clear"},
        {"delete of 5-6 moves 7-199 up by two and leaves 198-199 empty",
         -1,
         -1,
         CL_PMenu_Delete,
         5,
         5,
         6,
         kChannels,
         {kDelete},
         Moved(5, 197, 7) + Empty(198, 199),
         false,
         0,
         0,
         5,
         "GI_AppMess_S_Delete"},
        {"delete of empty lines asks nothing",
         -1,
         -1,
         CL_PMenu_Delete,
         50,
         50,
         51,
         kChannels,
         {},
         Moved(50, 57, 52) + Moved(58, 197, 60) + Empty(198, 199),
         false,
         0,
         0,
         50,
         "GI_AppMess_S_Delete"},
        {"delete of the last channel",
         -1,
         -1,
         CL_PMenu_Delete,
         199,
         199,
         199,
         kChannels,
         {kDelete},
         Empty(199, 199),
         false,
         0,
         0,
         199,
         "GI_AppMess_S_Delete"},
        {"delete of a scan edge stays among the scan edges",
         -1,
         -1,
         CL_PMenu_Delete,
         201,
         201,
         201,
         kScanEdges,
         {kDelete},
         Moved(201, 204, 202) + Empty(205, 205),
         false,
         0,
         0,
         201,
         "GI_AppMess_S_Delete"},
        {"insert at 5 with 199 in use: the overflow question, 199 lost, 5 empty",
         -1,
         -1,
         CL_PMenu_Insert,
         5,
         5,
         5,
         kChannels,
         {kOverflow},
         Empty(5, 5) + Moved(6, 199, 5),
         true,
         5,
         5,
         -1,
         "GI_AppMess_S_Insert"},
        {"insert of two lines at the block's start",
         -1,
         -1,
         CL_PMenu_Insert,
         0,
         0,
         1,
         kChannels,
         {kOverflow},
         Empty(0, 1) + Moved(2, 199, 0),
         true,
         0,
         1,
         -1,
         "GI_AppMess_S_Insert"},
        {"insert on the call channel clears it",
         -1,
         -1,
         CL_PMenu_Insert,
         206,
         206,
         206,
         kCall,
         {kOverflow},
         {{206, static_cast<int>(kNotInUse)}},
         true,
         206,
         206,
         -1,
         "GI_AppMess_S_Insert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores the image, clipboard and script, so no case sees the one before it.
        working_.CopyFrom(original_);
        clipboard_ = ChannelBuffer();
        confirm_ = ScriptedConfirmation();
        if (c.copyFirst >= 0) {
            Run(CL_PMenu_Copy, c.copyFirst, c.copyFirst, c.copyLast, kChannels);
        }
        const ListEditResult result = Run(c.command, c.line, c.first, c.last, c.block);
        EXPECT_EQ(confirm_.asked, c.asked);
        // The call channel cannot be marked empty like the others. Clearing it restores the
        // default record's frequency and sets the not-in-use flag, and the remaining result checks
        // are then skipped for that case.
        if (c.block.first == kCallChannelIndex) {
            // The call channel is always in use; "not in use" here means the default one.
            ChannelRecord call;
            DecodeRecord(working_, call, kKindModel0Channel, kCallChannelIndex);
            ChannelRecord defaultCall;
            DecodeRecord(defaults_, defaultCall, kKindModel0Channel, kCallChannelIndex);
            if (c.lines.front().second == kNotInUse) {
                EXPECT_EQ(call.rxFrequency, defaultCall.rxFrequency);
                EXPECT_EQ(working_.GetByte(kFlagBase + kCallChannelIndex), kFlagCallNotInUse);
                continue;
            }
        }
        ExpectLines(c.lines);
        // changed must be true exactly when some record is expected to change.
        EXPECT_EQ(result.changed, !c.lines.empty());
        EXPECT_EQ(result.selects, c.selects);
        if (c.selects) {
            EXPECT_EQ(result.selectionFirst, c.selectionFirst);
            EXPECT_EQ(result.selectionLast, c.selectionLast);
        }
        // The caret is checked even when nothing is selected, since Up and Down set it and the
        // other commands leave it at -1.
        EXPECT_EQ(result.caret, c.caret);
        EXPECT_EQ(result.status, QByteArray(c.status));
    }
}

// Each script refuses at one question. Nothing is written, no status is set, and no question
// follows the refusal, so the asked count equals the scripted answers.
TEST_F(ChannelListEditTest, CancelledQuestionsChangeNothing) {
    struct Cancel {
        const char* what;
        int32_t command, line, first, last;
        std::deque<bool> answers;
    };
    const Cancel cases[] = {
        {"paste overflow", CL_PMenu_Paste, 198, 198, 198, {false}},
        {"paste overwrite after an accepted overflow",
         CL_PMenu_Paste,
         198,
         198,
         198,
         {true, false}},
        {"clear", CL_PMenu_Clear, 3, 3, 4, {false}},
        {"delete", CL_PMenu_Delete, 3, 3, 4, {false}},
        {"insert overflow", CL_PMenu_Insert, 3, 3, 3, {false}},
    };
    for (const Cancel& c : cases) {
        SCOPED_TRACE(c.what);
        working_.CopyFrom(original_);
        // Five lines are copied so that a paste on 198 meets the overflow question.
        Run(CL_PMenu_Copy, 10, 10, 14, kChannels);
        confirm_ = ScriptedConfirmation();
        confirm_.answers = c.answers;
        const ListEditResult result = Run(c.command, c.line, c.first, c.last, kChannels);
        EXPECT_TRUE(ImagesMatch(original_, working_));
        EXPECT_FALSE(result.changed);
        EXPECT_TRUE(result.status.isEmpty());
        EXPECT_EQ(confirm_.asked.size(), c.answers.size());
    }
}

TEST_F(ChannelListEditTest, EachQuestionNamesTheLinesAtStake) {
    struct Named {
        const char* what;
        int32_t command, line, first, last;
        Block block;
        QStringList lines;
    };
    const Named cases[] = {
        {"delete of a range", CL_PMenu_Delete, 0, 0, 10, kChannels, {"CH 0-10"}},
        {"clear of one line", CL_PMenu_Clear, 7, 7, 7, kChannels, {"CH 7"}},
        {"paste of 10-14 on 197: the lines that take it, for the overflow and the overwrite",
         CL_PMenu_Paste,
         197,
         197,
         197,
         kChannels,
         {"CH 197-199", "CH 197-199"}},
        {"paste of 10-14 on 48: all five lines, though only 48-49 are in use",
         CL_PMenu_Paste,
         48,
         48,
         48,
         kChannels,
         {"CH 48-52"}},
        {"insert of two lines drops the last two",
         CL_PMenu_Insert,
         3,
         3,
         4,
         kChannels,
         {"CH 198-199"}},
        {"clear of scan edges", CL_PMenu_Clear, 201, 201, 202, kScanEdges, {"Scan edge 1B-2A"}},
        {"clear of the call channel", CL_PMenu_Clear, 206, 206, 206, kCall, {"CALL CH"}},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.what);
        working_.CopyFrom(original_);
        Run(CL_PMenu_Copy, 10, 10, 14, kChannels);
        confirm_ = ScriptedConfirmation();
        Run(c.command, c.line, c.first, c.last, c.block);
        EXPECT_EQ(confirm_.lines, c.lines);
    }
}

TEST_F(ChannelListEditTest, AnEmptyLinePastedOnTheCallChannelClearsIt) {
    // The call channel is always in use: an empty line's leftover bytes must not become it.
    Run(CL_PMenu_Copy, 55, 55, 55, kChannels);
    Run(CL_PMenu_Paste, kCallChannelIndex, kCallChannelIndex, kCallChannelIndex, kCall);
    EepromImage cleared(kImageSize);
    cleared.CopyFrom(original_);
    ChannelRecord call;
    DecodeRecord(defaults_, call, kKindModel0Channel, kCallChannelIndex);
    call.inUse = 0;
    EncodeRecord(cleared, call);
    EXPECT_TRUE(ImagesMatch(cleared, working_));
}

TEST_F(ChannelListEditTest, TheClipboardKeepsItsKindAndSurvivesPaste) {
    Run(CL_PMenu_Copy, 3, 3, 4, kChannels);
    // The clipboard remembers the kind of record it holds.
    EXPECT_TRUE(clipboard_.HoldsKind(kKindModel0Channel));
    EXPECT_FALSE(clipboard_.HoldsKind(kKindModel1Channel));
    EXPECT_EQ(clipboard_.First(), 3);
    EXPECT_EQ(clipboard_.Count(), 2);
    // Records of the other model are never stored.
    EXPECT_EQ(clipboard_.StoreRecords(working_, kKindModel1Channel, 60, 2), 0);
    EXPECT_TRUE(ImagesMatch(original_, working_));
    Run(CL_PMenu_Paste, 52, 52, 52, kChannels);
    Run(CL_PMenu_Paste, 56, 56, 56, kChannels);
    EXPECT_EQ(Origin(working_, 56), 3);
    EXPECT_EQ(clipboard_.Count(), 2);
}

}  // namespace
