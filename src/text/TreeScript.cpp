#include "text/TreeScript.h"

#include "text/ScriptCell.h"
#include "text/ScriptText.h"
#include "text/TransceiverSetup.h"

TreeOptionFlags TreeOptionFlagsOf(const ScriptCell& cell) {
    TreeOptionFlags flags{};
    for (int flag = 0; flag < kTreeOptionFlagCount; ++flag) {
        flags[flag] = cell.HasFlag(flag);
    }
    return flags;
}

std::optional<QByteArrayView> TreeLineCell(QByteArrayView line) {
    return TextAfterFirst(line, '+');
}

bool TreeOptions::Shows(TreeOptionFlag flag) const {
    switch (flag) {
        case kTreeFlagMakerReserved:
            return makerReserved;
        case kTreeFlagPagerMemory:
            return HasDtmfDecoder(optionCode);
        case kTreeFlagCallSigns:
            return HasDigitalVoice(optionCode, digital);
    }
    return false;
}

bool TreeOptions::ShowsNode(const TreeOptionFlags& flags) const {
    for (int flag = 0; flag < kTreeOptionFlagCount; ++flag) {
        if (flags[flag] && !Shows(static_cast<TreeOptionFlag>(flag))) {
            return false;
        }
    }
    return true;
}
