// The common settings: their place in the image, the descriptor table of plain settings, and
// the cell handlers that read and write them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "data/ImageMap.h"
#include "text/NameTable.h"

class DispatchContext;
class EepromImage;
struct CellRequest;

// The common settings: one byte (or a few bits of one) per setting in the common block
// 18E0-191F, a few more in the areas around it. Every setting that is a plain value in a
// fixed place is one row of the descriptor table below, served by one handler; the cells that
// are more than that (the GPS sentence set, the bank set, the auto repeater, the comment, the
// Clone Information sheet) have small handlers of their own.
//
//  Address    Offset  Contents
//  ---------  ------  ----------------------------------------------------------------------
//  18E0         +0    beep level
//  18E1         +1    time-out timer, minutes (0 OFF)
//  18E2         +2    auto repeater (meaning by destination)
//  18E3         +3    auto power off
//  18E4         +4    lockout
//  18E5         +5    squelch delay
//  18E6         +6    DTMF speed
//  18E7-18E8    +7    channel display, the same value in both bytes
//  18E9         +9    dial function
//  18EA        +10    LCD contrast
//  18EB        +11    power save
//  18EC        +12    monitor key
//  18ED        +13    digital monitor
//  18EE        +14    select speed
//  18EF        +15    microphone simple mode
//  18F0        +16    S-meter squelch
//  18F1        +17    ALC
//  18F2        +18    ANI
//  18F3        +19    ANI carrier sense
//  18F4        +20    ANI timer, 30-second steps
//  18F5        +21    ANI transmit channel: 0 OFF, 1-200 channel n-1, 201-206 scan edges
//  18F6        +22    battery save
//  18F7        +23    unknown, cleared before output
//  18F8        +24    scan stop
//  18F9        +25    function mode
//  18FA        +26    backlight
//  18FB        +27    bank link
//  18FC-1905   +28    banks A-J linked, one byte (0/1) per bank
//  1906        +38    unknown, travels unchanged
//  1907        +39    weather alert
//  1908        +40    unknown, cleared before output
//  1909        +41    scrambler: bits 7-6 capture, 5-4 tone timing, 3 type, 1-0 group
//  190A        +42    own call sign in use, 0-5
//  190B        +43    data transmit
//  190C        +44    digital data speed
//  190D        +45    digital standby beep
//  190E        +46    receive call sign write
//  190F        +47    receive repeater call sign write
//  1910        +48    receive call sign display
//  1911        +49    own call sign display
//  1912        +50    GPS control mode: index into the sentence-set table
//  1913        +51    GPS automatic transmit
//  1914        +52    GPS message: 0 none, 1-6 message C1-C6
//  1915-1916   +53    digital transmit wait, 16-bit little-endian, 5-999
//  1917        +55    digital repeater set
//  1918        +56    digital transmit IF polarity
//  1919        +57    digital receive IF polarity
//  191A        +58    digital IF reverse
//  191B        +59    unknown, cleared before output
//  191C        +60    program scan edge
//  191D        +61    DTMF autodial memory in use, 0-15
//  191E        +62    option set mode
//  191F        +63    unknown, travels unchanged
//  1920-192F          clone comment, 16 characters, space padded
//  Outside the block: 1368 normal transmit message (0-5), 14A2 weather channel (0-9).

constexpr int32_t kCommonBeep = kCommonBase + 0;
constexpr int32_t kCommonTimeOut = kCommonBase + 1;
constexpr int32_t kCommonAutoRepeater = kCommonBase + 2;
constexpr int32_t kCommonAutoPowerOff = kCommonBase + 3;
constexpr int32_t kCommonLockOut = kCommonBase + 4;
constexpr int32_t kCommonSquelchDelay = kCommonBase + 5;
constexpr int32_t kCommonDtmfSpeed = kCommonBase + 6;
constexpr int32_t kCommonChannelDisplay = kCommonBase + 7;
constexpr int32_t kCommonChannelDisplayCopy = kCommonBase + 8;
constexpr int32_t kCommonDialFunction = kCommonBase + 9;
constexpr int32_t kCommonContrast = kCommonBase + 10;
constexpr int32_t kCommonPowerSave = kCommonBase + 11;
constexpr int32_t kCommonMonitorHold = kCommonBase + 12;
constexpr int32_t kCommonDigitalMonitor = kCommonBase + 13;
constexpr int32_t kCommonSelectSpeed = kCommonBase + 14;
constexpr int32_t kCommonMicSimple = kCommonBase + 15;
constexpr int32_t kCommonSMeterSquelch = kCommonBase + 16;
constexpr int32_t kCommonAlc = kCommonBase + 17;
constexpr int32_t kCommonAni = kCommonBase + 18;
constexpr int32_t kCommonAniCarrierSense = kCommonBase + 19;
constexpr int32_t kCommonAniTimer = kCommonBase + 20;
constexpr int32_t kCommonAniTxChannel = kCommonBase + 21;
constexpr int32_t kCommonBatterySave = kCommonBase + 22;
constexpr int32_t kCommonScanStop = kCommonBase + 24;
constexpr int32_t kCommonFunctionMode = kCommonBase + 25;
constexpr int32_t kCommonBacklight = kCommonBase + 26;
constexpr int32_t kCommonBankLink = kCommonBase + 27;
constexpr int32_t kCommonBankLinked = kCommonBase + 28;  // bank A; B-J follow
constexpr int32_t kBankCount = 10;
constexpr int32_t kCommonAlert = kCommonBase + 39;
constexpr int32_t kCommonScrambler = kCommonBase + 41;
constexpr int32_t kCommonOwnCallSignInUse = kCommonBase + 42;
constexpr int32_t kCommonDataTx = kCommonBase + 43;
constexpr int32_t kCommonDigitalSpeed = kCommonBase + 44;
constexpr int32_t kCommonStandbyBeep = kCommonBase + 45;
constexpr int32_t kCommonRxCallWrite = kCommonBase + 46;
constexpr int32_t kCommonRxRepeaterCallWrite = kCommonBase + 47;
constexpr int32_t kCommonRxCallDisplay = kCommonBase + 48;
constexpr int32_t kCommonOwnCallDisplay = kCommonBase + 49;
constexpr int32_t kCommonGpsControlMode = kCommonBase + 50;
constexpr int32_t kCommonGpsAutoTx = kCommonBase + 51;
constexpr int32_t kCommonGpsMessage = kCommonBase + 52;
constexpr int32_t kCommonDigitalTxWait = kCommonBase + 53;  // 16 bits
constexpr int32_t kCommonDigitalRepeaterSet = kCommonBase + 55;
constexpr int32_t kCommonDigitalTxIf = kCommonBase + 56;
constexpr int32_t kCommonDigitalRxIf = kCommonBase + 57;
constexpr int32_t kCommonDigitalIfReverse = kCommonBase + 58;
constexpr int32_t kCommonScanEdge = kCommonBase + 60;
constexpr int32_t kCommonDtmfChannelInUse = kCommonBase + 61;
constexpr int32_t kCommonOptionSetMode = kCommonBase + 62;

// Bits of the scrambler byte.
constexpr BitField kScrambleCapture{0, 7, 6};
constexpr BitField kScrambleTone{0, 5, 4};
constexpr BitField kScrambleType{0, 3, 3};  // 1: Non-Rolling
constexpr BitField kScrambleGroup{0, 1, 0};

constexpr int32_t kAniTxChannelMaximum = 206;  // scan edge 3B
constexpr int32_t kDigitalTxWaitMinimum = 5;
constexpr int32_t kDigitalTxWaitMaximum = 999;
constexpr int32_t kWeatherChannelMaximum = 9;  // shown as 1-10

// The addresses the output preparation knows by the same names.
static_assert(kCommonAutoRepeater == kAutoRepeaterAddress);
static_assert(kCommonAlert == kAlertAddress);
static_assert(kCommonDigitalRxIf == kDigitalRxIfAddress);
static_assert(kCommonOptionSetMode == kOptionSetModeAddress);
static_assert(kCommonOptionSetMode < kCommonBase + kCommonSize);
static_assert(kCommonBase + kCommonSize == kCommentBase);

/// How a setting's value is shown and edited.
enum class SettingConverter : uint8_t {
    kSelection,      ///< a selection list of the text database
    kInteger,        ///< a decimal number with a display offset
    kChannelNumber,  ///< OFF, a memory channel or a scan edge
};

/// When a setting's cell is drawn in grey because the setting does not apply at present.
enum class DimRule : uint8_t {
    kNever,
    kBankLinkOff,   ///< the bank link is off
    kNonRolling,    ///< the scramble type is Non-Rolling
    kGpsControlOn,  ///< a GPS sentence set is being sent
};

/// One setting at a fixed place of the image, or one column of a list whose entries lie
/// `stride` bytes apart (the cell's record index picks the entry).
struct SettingField {
    int32_t logic = CL_None;
    int32_t address = 0;  ///< the setting, or the entry of index 0
    int32_t stride = 0;
    BitField bits{0, 7, 0};  ///< the bits of the byte at address; byte is unused
    bool word = false;       ///< a 16-bit little-endian value at address instead of bits
    int32_t copy = 0;        ///< when not 0, a second address written with the same value
    SettingConverter converter = SettingConverter::kSelection;
    const char* list = nullptr;  ///< the selection list
    int32_t minimum = 0;         ///< range of the number converters
    int32_t maximum = 0;
    int32_t shownOffset = 0;
    DimRule dim = DimRule::kNever;
    bool repaintsSheet = false;  ///< other cells depend on it: a change posts kMsgRepaintLogic
};

/// The descriptor of a cell logic's setting; nullptr when the logic is not a plain setting.
const SettingField* FindSettingField(int32_t logic);

/// The value of a setting (entry index of a list).
int32_t ReadSetting(const EepromImage& image, const SettingField& field, int32_t index);
/// Stores a setting; the other bits of its byte stay as they are.
void WriteSetting(EepromImage& image, const SettingField& field, int32_t index, int32_t value);

/// Shows, and on a change stores, the setting of field for the request's cell.
void SettingCell(DispatchContext& context, CellRequest& request, const SettingField& field);

/// One entry of the GPS sentence sets the transceiver can send: the sentences as a mask (the
/// GpsSentenceMaskBit of each) and the text the cell shows.
struct GpsSentenceSet {
    uint8_t mask;
    const char* text;
};
constexpr int32_t kGpsSentenceSetCount = 26;
extern const std::array<GpsSentenceSet, kGpsSentenceSetCount> kGpsSentenceSets;

/// The sentence mask of a stored control-mode index; 0 (none) for an index beyond the table.
uint8_t GpsSentenceMask(int32_t index);
/// The first control-mode index with exactly the sentences of mask; nothing when the
/// transceiver has no such set.
std::optional<int32_t> GpsControlModeOf(uint8_t mask);

/// Runs the cell logics of the Common, Maker Reserved and Clone Information sheets and the
/// plain settings of the list sheets; false for any other logic.
bool RunSettingHandler(DispatchContext& context, CellRequest& request);
