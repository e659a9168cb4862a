// The clone protocol's frames, built and checked without a device.
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <span>

#include "comm/ByteBuffer.h"
#include "data/EepromImage.h"

// The result codes, the frame bytes and commands, building the computer's frames, and checking
// the transceiver's replies and a read's coverage.
//
// Every frame is a run of 0xFE bytes, two address bytes, a command, a body and 0xFD:
//   computer -> transceiver   FE.. EE EF cmd body FD
//   transceiver -> computer   FE.. EF EE cmd body FD
//
//   cmd  from   body
//   E0   pc     model high (2 bytes), model low (2)          information request
//   E2   pc     model high, model low                        read request
//   E3   pc     model high, model low                        write request
//   E4   both   data text                                    one data block
//   E5   both   maker text "Arvi Inc.", count text            end of data
//   E8   pc     model high, 00 01, 00 00 02 01               switch to 38400 baud
//   E1   radio  identification (4 bytes BCD), information    information reply
//   E6   radio  00                                           write acknowledgement
//
// Data text, upper-case hex characters: address (4), block length N (2), N data bytes
// (2 each), checksum (2); the checksum makes the 8-bit sum of every decoded byte 0. The count
// text is the number of data frames of the exchange modulo 256, "%02X".

/// Result codes of a clone operation: line numbers of the clone error messages.
enum CloneResult : uint8_t {
    kCloneOk = 0,
    kCloneErrPort = 2,          // "Cannot access COM %d."
    kCloneErrEcho = 4,          // "Cannot access COM port."  echo wrong or missing
    kCloneErrNoAnswer = 5,      // "No answer from transceiver."
    kCloneErrIllegal = 6,       // "Illegal data."  malformed frame
    kCloneErrCounter = 7,       // "Data counter error."
    kCloneErrNotEnough = 8,     // "There is not enough data."
    kCloneErrOverflow = 9,      // "Data overflow."
    kCloneErrWrite = 10,        // "Cannot write cloning data."
    kCloneErrInformation = 11,  // "Illegal information."  (information check)
    kCloneErrVersion = 13,      // "Transceiver version does not match."  (information check)
    kCloneErrModel = 14,        // "Connected transceiver is not compatible model."
    kCloneErrModelCode = 15,    // "Illegal data."  (read check of the model code)
    kCloneErrDriver = 17,       // "Cannot Clone."  the driver refused output
};

constexpr uint8_t kFramePreamble = 0xFE;
constexpr uint8_t kFrameEnd = 0xFD;
constexpr uint8_t kAddressRadio = 0xEE;
constexpr uint8_t kAddressPc = 0xEF;

constexpr uint8_t kCmdInformationRequest = 0xE0;
constexpr uint8_t kCmdInformationReply = 0xE1;
constexpr uint8_t kCmdReadRequest = 0xE2;
constexpr uint8_t kCmdWriteRequest = 0xE3;
constexpr uint8_t kCmdData = 0xE4;
constexpr uint8_t kCmdEnd = 0xE5;
constexpr uint8_t kCmdAcknowledge = 0xE6;
constexpr uint8_t kCmdMode = 0xE8;

constexpr char kMakerText[] = "Arvi Inc.";
constexpr int kMakerTextLength = 9;
constexpr int kIdentificationLength = 4;

/// A received frame (0xFE up to, not including, 0xFD) longer than this is cut off.
constexpr int kMaxReplyFrame = 521;
/// Data and end frames of a read: from FE EF EE, the command and the shortest data text.
constexpr int kMinReadFrame = 12;
constexpr int kMaxReadFrame = 522;
/// A data frame of a full 32-byte block: FE FE EE EF E4, 72 characters, FD.
constexpr int kFullDataFrameLength = 78;

/// Appends the bytes of hexadecimal text: two digits per byte, upper or lower case, every
/// other character skipped; a last unpaired digit gives that digit in the high half.
void AppendHexText(ByteBuffer& out, QByteArrayView text);

/// Appends preamble × 0xFE and the request "FE FE EE EF cmd %04X %04X FD".
void AppendRequestFrame(ByteBuffer& out, uint8_t command, int modelHigh, int modelLow,
                        int preamble);
/// Appends preamble × 0xFE and a computer's data frame of n bytes at address.
void AppendDataFrame(ByteBuffer& out, int preamble, int address, const uint8_t* data, int n);
/// Appends the computer's end frame: maker text and, with withCount, the count text.
void AppendEndFrame(ByteBuffer& out, int frameCount, bool withCount);

/// The checksum of a data block: the two's complement of the sum of the address bytes, the
/// length and the data.
uint8_t DataChecksum(int address, const uint8_t* data, int n);

/// Length of the next write block at address: up to the next multiple of blockSize, and no
/// further than last.
int WriteBlockLength(int address, int last, int blockSize);

/// Feeds one received byte to the assembler of reply frames (information and acknowledgement
/// states). 0xFE starts a frame, bytes outside a frame are dropped, 0xFD completes it into
/// completed (true is returned). A frame running past 520 bytes is reported as the single
/// byte 0x00, which no check accepts.
bool FeedReplyByte(ByteBuffer& frame, uint8_t byte, ByteBuffer& completed);

/// An accepted information reply.
struct InformationReply {
    int modelHigh = 0;
    int modelLow = 0;
    ByteBuffer information;
};

/// Checks an E1 frame (from 0xFE, without 0xFD): kCloneOk or kCloneErrIllegal.
int CheckInformationFrame(std::span<const uint8_t> frame, InformationReply& reply);

/// What a read frame turned out to be.
struct ParsedDataFrame {
    enum class Kind { Data, End } kind = Kind::Data;
    int32_t address = 0;
    int length = 0;
    uint8_t data[255] = {};
};

/// Checks a data or end frame of a read (from 0xFE, without 0xFD). frameCount is the number of
/// data frames accepted before it; data must lie at 0 <= address < addressLimit. Returns
/// kCloneOk, kCloneErrIllegal, kCloneErrCounter or kCloneErrOverflow.
int CheckReadFrame(std::span<const uint8_t> frame, int frameCount, bool countInEndFrame,
                   int32_t addressLimit, ParsedDataFrame& out);

/// kCloneOk for exactly FE EF EE E6 00, kCloneErrWrite for any other frame.
int CheckAcknowledgement(std::span<const uint8_t> frame);

/// Marks address in a bit map of one bit per address (bit address mod 8 of byte address / 8).
void MarkAddress(ByteBuffer& map, int32_t address);

/// Compares the addresses a read stored (received, extended to the size of the named map)
/// with those ranges name: kCloneOk when equal, kCloneErrOverflow when something outside
/// the ranges came, else kCloneErrNotEnough.
int CoverageCheck(ByteBuffer& received, std::span<const AddressRange> ranges, int32_t imageSize);
