/*
 * Turns a transceiver's destination code and option code into the names shown for them, using
 * fixed tables and no state. Destination codes 0-20 index the name list, codes 21-31 get a prefix
 * plus four binary digits, and any other code gets an empty name. Option codes not in the table
 * get a fixed fallback name.
 */
#include "data/TransceiverNames.h"

#include "data/ByteAccess.h"
#include "text/TransceiverSetup.h"

namespace {

// Codes 21-31 have no names of their own: they are named after code 16 with their own digits.
const char* const kDestinationNames[] = {
    "EXP USA_a_0000",  "EXP USA_b_0001",  "EXP AUS_0010",    "EXP SEA_a_0011", "EXP SEA_b_0100",
    "EXP EUR_sm_0101", "EXP EUR_dl_0110", "EXP EUR_fg_0111", "EXP KOR_1000",   "EXP TPE_1001",
    "EXP ITR_1010",    "EXP CHI_a_1011",  "EXP CHI_b_1100",  "EXP THA_a_1101", "EXP THA_b_1110",
    "EXP EXP_1111",    "THA JPN_a_0000",  "THA JPN_b_0001",  "THA TPE_0010",   "THA THA_a_0011",
    "THA THA_b_0100"};
constexpr int32_t kNamedDestinations = sizeof kDestinationNames / sizeof kDestinationNames[0];
constexpr char kUnnamedDestinationPrefix[] = "THA JPN_a_";
constexpr int32_t kSecondGroup = 16;  // codes 16-31 count their digits from here

struct OptionNameEntry {
    int32_t code;
    const char* name;
};
const OptionNameEntry kOptionNames[] = {
    {kOptionDtmfDecode, "DTMF Decode"},
    {kOptionDigital, "Digital"},
    {kOptionScramble, "Scramble"},
};
constexpr char kNoOption[] = "No Option";

}  // namespace

QByteArray DestinationName(int32_t code) {
    if (code >= 0 && code < kNamedDestinations) {
        return kDestinationNames[code];
    }
    if (code < 0 || code >= kDestinationCount) {
        return {};
    }
    // Code 23 gives 23 - 16 = 7, binary "111", padded to "0111", so the name is "THA JPN_a_0111".
    return kUnnamedDestinationPrefix +
           QByteArray::number(code - kSecondGroup, 2).rightJustified(4, '0');
}

QByteArray OptionName(int32_t code) {
    for (const OptionNameEntry& entry : kOptionNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    // Unknown codes, negative ones included, get this name rather than an empty one.
    return kNoOption;
}
