// The EEPROM image's memory map, as a table and as named constants.
#pragma once

#include <cstdint>

#include "data/ByteAccess.h"

// Every address, size and bit position that a codec uses is named here and nowhere else.
// Image addresses are the transceiver's own addresses.
//
//  Addresses  Size      Contents
//  ---------  --------  -----------------------------------------------------------------
//  0000-12BF  200 x 24  memory channel records 0-199 (record n at n x 24)
//  12C0-134F    6 x 24  scan-edge records 200-205 (1A, 1B, 2A, 2B, 3A, 3B)
//  1350-1367       24   call-channel record 206
//  1368-136A        3   1368 normal transmit message; 1369, 136A reset from the default
//  136B-136F        5   unknown, never written, travels unchanged
//  1370-143F      208   flag byte of record n at 1370 + n (empty, skip, bank); 143F spare
//  1440-145F       32   unknown, never written, travels unchanged
//  1460-147F       32   band record 1 (wide layout, 32-bit frequencies)
//  1480-149F       32   band record 2 (wide layout)
//  14A0-14BF       32   further settings, reset from the default (14A2 may stay)
//  14C0-15BF  16 x 16   DTMF autodial memories
//  15C0-15CF   8 x  2   pager memory codes (C0-C6, CP)
//  15D0-15DF       16   unknown, never written, travels unchanged
//  15E0-163F   6 x 16   own call signs
//  1640-169F   6 x 16   destination (your) call signs
//  16A0-16FF   6 x 16   repeater 1 call signs (byte 7 'G' = gateway)
//  1700-175F   6 x 16   repeater 2 call signs (byte 7 'G' = gateway)
//  1760-181F   6 x 32   transmit messages
//  1820-18DF      192   destination-fixed area, always taken from the default image
//  18E0-191F       64   common settings
//  1920-192F       16   clone comment, printable ASCII, space padded
//  1930-1936        7   unused (zero in every default image)
//  1937             1   model index: 0 RT-A20, 1 RT-B20
//  1938-193F        8   model code, ASCII "51700001"
//  ---------  --------  ----- end of the transceiver's memory (6464 bytes) -----------------
//  1940-1B5F      544   extension block, present only in the copy a clone write sends
//  1B60-2FFF     5280   never interpreted; zero, kept so that data files cover the image

// --- Image -------------------------------------------------------------------------------
constexpr int32_t kImageSize = 12288;        // every image the application holds
constexpr int32_t kRadioAreaSize = 6464;     // 0000-193F, the transceiver's own memory
constexpr int32_t kMinimumImageSize = 8416;  // the map must fit: start-up self check (0x20E0)

// --- Channel records ---------------------------------------------------------------------
constexpr int32_t kRecordSize = 24;
constexpr int32_t kChannelCount = 200;   // records 0-199
constexpr int32_t kFirstScanEdge = 200;  // records 200-205
constexpr int32_t kScanEdgeCount = 6;
constexpr int32_t kCallChannelIndex = 206;  // record 206
constexpr int32_t kRecordCount = 207;
constexpr int32_t kChannelBase = 0x0000;
constexpr int32_t kScanEdgeBase = 0x12C0;
constexpr int32_t kCallChannelBase = 0x1350;

constexpr int32_t kNormalMessageAddress = 0x1368;
constexpr int32_t kDefaultByte1369 = 0x1369;  // reset from the default before output
constexpr int32_t kDefaultByte136A = 0x136A;  // reset from the default before output

// Flag byte of record n at kFlagBase + n.
constexpr int32_t kFlagBase = 0x1370;
constexpr int32_t kFlagAreaSize = 208;
constexpr int kFlagEmptyBit = 5;  // set: channel or scan edge not in use
constexpr BitField kFlagSkip{0, 4, 4};
constexpr BitField kFlagBank{0, 3, 0};
constexpr uint8_t kFlagInUse = 0x00;         // before skip and bank go into the low bits
constexpr uint8_t kFlagNotInUse = 0x7A;      // before skip and bank go into the low bits
constexpr uint8_t kFlagCallInUse = 0x0A;     // call channel
constexpr uint8_t kFlagCallNotInUse = 0x4A;  // call channel after it was cleared
constexpr uint8_t kBankNone = 10;            // banks A-J are 0-9

// Channel record layout (24 bytes, little-endian). The frequency is counted in 6.25 kHz or
// 5 kHz units as the grid flags say; model 1 counts from 400 MHz.
constexpr int kChFrequency = 0;  // 16 bits
constexpr int kChOffset = 2;     // 16 bits, no 400 MHz shift
constexpr int kChName = 4;       // 5 characters
constexpr int kNameLength = 5;
constexpr int kChToneIndex = 9;
constexpr int kChTsqlIndex = 10;
constexpr int kChDtcsIndex = 11;
constexpr int kChScrambleCode = 12;
constexpr int kChDScrambleType = 13;  // then group, key and code at 14, 15, 16
constexpr int kChDigitalCode = 20;
constexpr BitField kChTuningStep{17, 7, 4};
constexpr BitField kChPagerChannel{17, 3, 0};
constexpr BitField kChYourCall{18, 3, 0};  // bits 7-4 of byte 18 are unknown and kept
constexpr BitField kChRepeater1Call{19, 7, 4};
constexpr BitField kChRepeater2Call{19, 3, 0};
// Bytes 21-23 hold the switches; the band records carry a copy of them (kBandBitBytes).
constexpr int kChBitBytes = 21;
constexpr BitField kChRxStep625{21, 7, 7};
constexpr BitField kChOffsetStep625{21, 6, 6};
constexpr BitField kChNarrow{21, 5, 5};
// bit 4 of byte 21 is unknown and kept
constexpr BitField kChRfPower{21, 3, 2};
constexpr BitField kChToneMode{21, 1, 0};
constexpr BitField kChDtcsPolarity{22, 7, 6};
constexpr BitField kChDuplex{22, 5, 4};
constexpr BitField kChDtmfMode{22, 3, 2};
// bits 1-0 of byte 22 are unknown and kept
constexpr BitField kChDuplexReverse{23, 7, 7};
constexpr BitField kChTxInhibit{23, 6, 6};
constexpr BitField kChScrambler{23, 5, 5};
constexpr BitField kChRepeater2Unused{23, 4, 4};  // set: repeater 2 call sign "--"
constexpr BitField kChDigital{23, 3, 3};
constexpr BitField kChDigitalScrambler{23, 2, 2};
constexpr BitField kChDigitalSquelch{23, 1, 0};

constexpr uint32_t kGrid5k = 5000;
constexpr uint32_t kGrid625 = 6250;
constexpr uint32_t kModel1FrequencyBase = 400000000;  // model 1 stores frequency - 400 MHz
constexpr uint8_t kRepeater2NotUsed = 6;
constexpr uint8_t kLastCallSignPick = 5;  // C1-C6 are 0-5

// --- Band records (wide layout, 32 bytes, only decoded) -----------------------------------
constexpr int32_t kBandRecord1Address = 0x1460;
constexpr int32_t kBandRecord2Address = 0x1480;
constexpr int32_t kBandRecordSize = 32;
constexpr int kBandFrequency = 0;  // 32 bits, Hz, no shift
constexpr int kBandOffset = 4;     // 32 bits, Hz
constexpr int kBandName = 8;       // 5 characters
constexpr int kBandToneIndex = 13;
constexpr int kBandTsqlIndex = 14;
constexpr int kBandDtcsIndex = 15;
constexpr int kBandTuningStep = 16;  // whole byte
constexpr int kBandScrambleCode = 17;
constexpr int kBandDScrambleType = 18;  // then group, key and code at 19, 20, 21
constexpr int kBandPagerChannel = 22;   // whole byte
constexpr BitField kBandYourCall{23, 3, 0};
constexpr BitField kBandRepeater1Call{24, 7, 4};
constexpr BitField kBandRepeater2Call{24, 3, 0};
constexpr int kBandDigitalCode = 25;
constexpr int kBandBitBytes = 26;  // copy of channel bytes 21-23; bytes 29-31 unused
constexpr int kBandBitShift = kBandBitBytes - kChBitBytes;

constexpr int32_t kBandSettingsBase = 0x14A0;  // 14A0-14BF
constexpr int32_t kBandSettingsSize = 32;
constexpr int32_t kWeatherChannelAddress = 0x14A2;  // WX channel 0-9

// --- Lists -------------------------------------------------------------------------------
constexpr int32_t kDtmfBase = 0x14C0;
constexpr int32_t kDtmfEntrySize = 16;
constexpr int32_t kDtmfCount = 16;
constexpr int32_t kPagerBase = 0x15C0;
constexpr int32_t kPagerEntrySize = 2;
constexpr int32_t kPagerCount = 8;
constexpr int32_t kCallSignEntrySize = 16;
constexpr int32_t kCallSignCount = 6;
constexpr int32_t kCallSignLength = 8;
constexpr int32_t kOwnCallSignBase = 0x15E0;
constexpr int32_t kOwnCallSignNoteLength = 4;  // bytes 8-11, the part after "/"
constexpr int32_t kYourCallSignBase = 0x1640;
constexpr int32_t kRepeater1CallSignBase = 0x16A0;
constexpr int32_t kRepeater2CallSignBase = 0x1700;
constexpr int32_t kGatewayMarkOffset = 7;  // 'G' in the eighth character marks a gateway
constexpr uint8_t kGatewayMark = 'G';
constexpr int32_t kTxMessageBase = 0x1760;
constexpr int32_t kTxMessageEntrySize = 32;
constexpr int32_t kTxMessageCount = 6;
constexpr int32_t kTxMessageLength = 20;

// --- Fixed and common areas ----------------------------------------------------------------
constexpr int32_t kDestinationFixedBase = 0x1820;  // 1820-18DF
constexpr int32_t kDestinationFixedSize = 192;
constexpr int32_t kCommonBase = 0x18E0;  // 18E0-191F
constexpr int32_t kCommonSize = 64;
// Common settings that output preparation overrides (their fields are with the common codec).
constexpr int32_t kAutoRepeaterAddress = 0x18E2;   // +2, also varies between default images
constexpr int32_t kUnknown18F7Address = 0x18F7;    // +23, not shown; always cleared on output
constexpr int32_t kAlertAddress = 0x1907;          // +39
constexpr int32_t kUnknown1908Address = 0x1908;    // +40, not shown; always cleared on output
constexpr int32_t kDigitalRxIfAddress = 0x1919;    // varies between default images
constexpr int32_t kUnknown191BAddress = 0x191B;    // not shown; always cleared on output
constexpr int32_t kOptionSetModeAddress = 0x191E;  // +62
constexpr int32_t kCommentBase = 0x1920;           // 1920-192F
constexpr int32_t kCommentSize = 16;
constexpr int32_t kUnusedBase = 0x1930;  // 1930-1936
constexpr int32_t kUnusedSize = 7;
constexpr int32_t kModelIndexAddress = 0x1937;
constexpr int32_t kModelCodeAddress = 0x1938;  // 1938-193F
constexpr int32_t kModelCodeSize = 8;
constexpr char kModelCodeText[] = "51700001";  // kModelNumber, kFileSubNumber

/// The model number of both transceivers, in data files and in clone frames.
constexpr int kModelNumber = 0x5170;
/// The sub-number of data files (the clone frames carry 0).
constexpr int kFileSubNumber = 1;

// --- Extension block ---------------------------------------------------------------------
constexpr int32_t kExtensionBase = 0x1940;  // 1940-1B5F
constexpr int32_t kExtensionSize = 544;

// The areas follow each other without gaps where the table above says so.
static_assert(kChannelBase + kChannelCount * kRecordSize == kScanEdgeBase);
static_assert(kScanEdgeBase + kScanEdgeCount * kRecordSize == kCallChannelBase);
static_assert(kCallChannelBase + kRecordSize == kNormalMessageAddress);
static_assert(kRecordCount <= kFlagAreaSize);
static_assert(kBandRecord1Address + kBandRecordSize == kBandRecord2Address);
static_assert(kBandRecord2Address + kBandRecordSize == kBandSettingsBase);
static_assert(kTxMessageBase + kTxMessageCount * kTxMessageEntrySize == kDestinationFixedBase);
static_assert(kModelCodeAddress + kModelCodeSize == kRadioAreaSize);
static_assert(kRadioAreaSize == kExtensionBase);
static_assert(kExtensionBase + kExtensionSize <= kImageSize);
static_assert(kImageSize >= kMinimumImageSize);
