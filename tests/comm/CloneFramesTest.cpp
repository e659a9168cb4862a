/*
 * Checks the frame helpers on hand-built bytes. AppendHexText and the Append...Frame functions
 * build what the computer sends, and WriteBlockLength splits write ranges into frames.
 * CheckReadFrame, CheckInformationFrame and CheckAcknowledgement judge replies, and FeedReplyByte
 * cuts those replies out of the incoming byte stream. MarkAddress and CoverageCheck judge which
 * addresses a read received. Replies are given to the check functions without their closing 0xFD,
 * the form in which FeedReplyByte hands over completed frames.
 */
#include "comm/CloneFrames.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

namespace {

// A view over the array's bytes without copying, valid only while the array lives.
std::span<const uint8_t> Span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

QByteArray Bytes(const ByteBuffer& b) {
    return QByteArray(reinterpret_cast<const char*>(b.Data()), b.Length());
}

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

// A transceiver's read frame (without 0xFD), written out by hand: FE EF EE E4 and the text.
QByteArray ReadFrame(const QByteArray& text) {
    return Hex("FEEFEEE4") + text;
}

// The data text of n bytes of value at address, with its checksum, as the transceiver sends it.
QByteArray DataText(int address, int n, uint8_t value) {
    // Worked example: address 0x0100 with four bytes of 0x5A sums to 1 + 0 + 4 + 0x168 = 0x16D, so
    // the checksum is 0x100 - 0x6D = 0x93 and the text is 0100045A5A5A5A93.
    QByteArray text = QByteArray::number(address, 16).toUpper().rightJustified(4, '0') +
                      QByteArray::number(n, 16).toUpper().rightJustified(2, '0');
    unsigned sum = (address >> 8) + (address & 0xFF) + n;
    for (int i = 0; i < n; ++i) {
        text += QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
        sum += value;
    }
    return text +
           QByteArray::number((0x100 - (sum & 0xFF)) & 0xFF, 16).toUpper().rightJustified(2, '0');
}

TEST(CloneFrames, HexTextOfScripts) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"FEFE EE EF E8 FD", "FEFEEEEFE8FD"},
        {"fe Fe\tx-01", "FEFE01"},  // either case; other characters skipped
        {"ABC", "ABC0"},            // a last unpaired digit fills the high half
        {"no digits", "D0"},        // only the d is a hex digit
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ByteBuffer out;
        AppendHexText(out, c.text);
        // Compared as upper-case hex text so a failure prints readable bytes.
        EXPECT_EQ(Bytes(out).toHex().toUpper(), QByteArray(c.bytes));
    }
}

TEST(CloneFrames, RequestDataAndEndFramesOfTheComputer) {
    ByteBuffer out;
    AppendRequestFrame(out, kCmdInformationRequest, 0x5170, 0, 2);
    EXPECT_EQ(Bytes(out), Hex("FEFEFEFEEEEFE051700000FD"));

    out.Clear();
    const uint8_t message[] = {0x01, 0x02, 0xFF};
    AppendDataFrame(out, 0, 0x1368, message, 3);
    // 13+68+03+01+02+FF = 0x180; checksum 0x100 - 0x80 = 0x80
    EXPECT_EQ(Bytes(out), Hex("FEFEEEEFE4") +
                              "13680301"
                              "02FF80" +
                              Hex("FD"));

    out.Clear();
    uint8_t block[32] = {};
    // A full 32-byte block gives the longest data frame, whose length is kFullDataFrameLength.
    AppendDataFrame(out, 0, 0x0020, block, 32);
    EXPECT_EQ(out.Length(), kFullDataFrameLength);

    struct End {
        int frames;
        bool withCount;
        const char* tail;
    } ends[] = {{10, true, "0A"}, {256, true, "00"}, {0x1FF, true, "FF"}, {10, false, ""}};
    // The count is the frame total modulo 256 as two hex digits: 256 gives 00 and 0x1FF gives FF.
    // Without the count nothing follows the fixed end text.
    for (const End& e : ends) {
        SCOPED_TRACE(e.frames);
        out.Clear();
        AppendEndFrame(out, e.frames, e.withCount);
        EXPECT_EQ(Bytes(out), Hex("FEFEEEEFE5") + "Arvi Inc." + e.tail + Hex("FD"));
    }
}

TEST(CloneFrames, WriteBlocksNeverCrossA32ByteBoundary) {
    struct Case {
        int first;
        int last;
        int frames;
        int firstLength;
    } cases[] = {
        {0x1368, 0x136A, 1, 3},
        {0x0000, 0x12BF, 150, 32},
        {0x1370, 0x143F, 7, 16},  // starts 16 bytes into a block
        {0x1938, 0x193F, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        int frames = 0;
        int lengths = 0;
        // Walks the range in WriteBlockLength steps. For example, 0x1370 is 16 bytes into its
        // block, so the first frame holds 16 bytes and the remaining 192 bytes take six full
        // frames, seven in all.
        for (int a = c.first; a <= c.last;) {
            const int n = WriteBlockLength(a, c.last, 32);
            if (frames == 0) {
                EXPECT_EQ(n, c.firstLength);
            }
            // No frame may run past the next multiple of 32.
            EXPECT_LE(a % 32 + n, 32);
            a += n;
            lengths += n;
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(lengths, c.last - c.first + 1);
    }
}

TEST(CloneFrames, ReadFrameChecks) {
    const QByteArray good = ReadFrame(DataText(0x0100, 4, 0x5A));
    QByteArray badSum = good;
    // Changes only the last checksum digit: to 1 if it was 0, and to 0 otherwise.
    badSum[badSum.size() - 1] = badSum.back() == '0' ? '1' : '0';
    QByteArray lengthByte = good;
    lengthByte[4 + 5] = '5';  // N says 5, the text holds 4

    struct Case {
        QByteArray frame;
        int frameCount;
        int code;
        const char* what;
    } cases[] = {
        {good, 0, kCloneOk, "a well-formed data frame"},
        {ReadFrame(DataText(0x0100, 4, 0x5A).toLower()), 0, kCloneErrIllegal, "lower-case hex"},
        {good.chopped(1), 0, kCloneErrIllegal, "an odd number of characters"},
        {ReadFrame("0100045A5A5A5AG0"), 0, kCloneErrIllegal, "a character that is not hex"},
        {lengthByte, 0, kCloneErrIllegal, "length byte does not match the text"},
        {badSum, 0, kCloneErrIllegal, "checksum error"},
        {ReadFrame("0100"), 0, kCloneErrIllegal, "shorter than 12 bytes"},
        {Hex("FEEEEFE4") + DataText(0x0100, 4, 0x5A), 0, kCloneErrIllegal,
         "the computer's addresses"},
        {Hex("FEEFEEE7") + DataText(0x0100, 4, 0x5A), 0, kCloneErrIllegal, "unknown command"},
        {ReadFrame(DataText(0x2FF0, 16, 1)), 0, kCloneOk, "the last 16 bytes of a 12 KB image"},
        {ReadFrame(DataText(0x2FF0, 32, 1)), 0, kCloneErrOverflow, "past the end of the image"},
        {ReadFrame(DataText(0x3000, 0, 1)), 0, kCloneOk, "an empty block names no address"},
        {Hex("FEEFEEE5") + "Arvi Inc.0A", 10, kCloneOk, "end frame after 10 frames"},
        {Hex("FEEFEEE5") + "Arvi Inc.00", 256, kCloneOk, "end frame count modulo 256"},
        {Hex("FEEFEEE5") + "Arvi Inc.0B", 10, kCloneErrCounter, "end frame count differs"},
        {Hex("FEEFEEE5") + "Arvi Inc.0a", 10, kCloneErrCounter, "count text in lower case"},
        {Hex("FEEFEEE5") + "Arvi INC.0A", 10, kCloneErrIllegal, "wrong maker text"},
        {Hex("FEEFEEE5") + "Arvi Inc.0A0", 10, kCloneErrIllegal, "end frame too long"},
        {Hex("FEEFEEE5") + "Arvi Inc", 10, kCloneErrIllegal, "end frame too short"},
        {ReadFrame(QByteArray(519, 'A')), 0, kCloneErrIllegal, "523 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedDataFrame out;
        // CheckReadFrame gets the number of frames counted so far, whether the end frame carries a
        // count, and the image size of 12288 bytes. 0x2FF0 + 16 = 0x3000 fits exactly, while 32
        // bytes from 0x2FF0 run past the end.
        EXPECT_EQ(CheckReadFrame(Span(c.frame), c.frameCount, true, 12288, out), c.code);
    }

    ParsedDataFrame out;
    // On success the frame's kind, address, length and data are filled into out.
    ASSERT_EQ(CheckReadFrame(Span(good), 0, true, 12288, out), kCloneOk);
    EXPECT_EQ(out.kind, ParsedDataFrame::Kind::Data);
    EXPECT_EQ(out.address, 0x0100);
    EXPECT_EQ(out.length, 4);
    EXPECT_EQ(out.data[3], 0x5A);
    const QByteArray endWithoutCount = Hex("FEEFEEE5") + "Arvi Inc.";
    // Without a count the end frame must stop right after the fixed text, so two more characters
    // make it illegal.
    EXPECT_EQ(CheckReadFrame(Span(endWithoutCount + "  "), 3, false, 12288, out), kCloneErrIllegal);
    EXPECT_EQ(CheckReadFrame(Span(endWithoutCount), 3, false, 12288, out), kCloneOk);
}

TEST(CloneFrames, InformationAndAcknowledgementFrames) {
    const QByteArray info(28, 'i');
    struct Case {
        QByteArray frame;
        int code;
        int high;
        int low;
        int infoLength;
        const char* what;
    } cases[] = {
        {Hex("FEEFEEE151700001") + info, kCloneOk, 0x5170, 0x0001, 28, "a good reply"},
        {Hex("FEEFEEE151700002"), kCloneOk, 0x5170, 0x0002, 0, "sub-number 2, nothing more"},
        {Hex("FEEFEEE1517000"), kCloneErrIllegal, 0, 0, 0, "identification cut short"},
        {Hex("FEEFEEE1517A0001") + info, kCloneErrIllegal, 0, 0, 0, "not packed BCD"},
        {Hex("FEEFEEE251700001") + info, kCloneErrIllegal, 0, 0, 0, "another command"},
        {Hex("FEEEEFE151700001") + info, kCloneErrIllegal, 0, 0, 0, "the computer's addresses"},
        {Hex("00"), kCloneErrIllegal, 0, 0, 0, "the over-long frame marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InformationReply reply;
        // The identification is four bytes of packed BCD after the header, so 517A is refused, as
        // is a reply cut to three bytes. The information after the identification may be empty.
        ASSERT_EQ(CheckInformationFrame(Span(c.frame), reply), c.code);
        if (c.code == kCloneOk) {
            EXPECT_EQ(reply.modelHigh, c.high);
            EXPECT_EQ(reply.modelLow, c.low);
            EXPECT_EQ(reply.information.Length(), c.infoLength);
        }
    }

    // Only a single 00 byte after the header counts as an acknowledgement; a second byte, a
    // nonzero byte or no byte at all gives kCloneErrWrite.
    EXPECT_EQ(CheckAcknowledgement(Span(Hex("FEEFEEE600"))), kCloneOk);
    EXPECT_EQ(CheckAcknowledgement(Span(Hex("FEEFEEE60000"))), kCloneErrWrite);
    EXPECT_EQ(CheckAcknowledgement(Span(Hex("FEEFEEE601"))), kCloneErrWrite);
    EXPECT_EQ(CheckAcknowledgement(Span(Hex("FEEFEEE6"))), kCloneErrWrite);
}

TEST(CloneFrames, ReplyFramesAreFoundAmongPreamblesAndStrayBytes) {
    struct Case {
        QByteArray line;
        QByteArray frame;  // the last completed frame; empty: none
        const char* what;
    } cases[] = {
        {Hex("FEEFEEE600FD"), Hex("FEEFEEE600"), "a plain frame"},
        {Hex("FEFEFEFEFEEFEEE600FD"), Hex("FEEFEEE600"), "a run of 0xFE collapses into one"},
        {Hex("0041FD13FEEFEEE600FD"), Hex("FEEFEEE600"), "stray bytes before it are dropped"},
        {Hex("FEEFEEE601FDFEEFEEE600FD"), Hex("FEEFEEE600"), "the last of several counts"},
        {Hex("FEEFEEE600"), QByteArray(), "no end byte yet"},
        {Hex("FE") + QByteArray(600, 'A') + Hex("FD"), Hex("00"), "too long: reported as 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteBuffer frame;
        ByteBuffer completed;
        bool any = false;
        for (char byte : c.line) {
            // FeedReplyByte stands before the ||, so every byte reaches it even after a frame has
            // completed; completed holds the last whole frame without its 0xFD.
            any = FeedReplyByte(frame, static_cast<uint8_t>(byte), completed) || any;
        }
        EXPECT_EQ(any, !c.frame.isEmpty());
        if (any) {
            // An over-long frame still completes, as the single byte 00, which
            // CheckInformationFrame refuses as illegal.
            EXPECT_EQ(Bytes(completed).toHex(), c.frame.toHex());
        }
    }
}

TEST(CloneFrames, CoverageOfARead) {
    const AddressRange readList[] = {{0x0000, 0x193F}, {1, 0}};
    struct Case {
        int32_t first;
        int32_t last;
        int32_t extra;  // one more address received; -1: none
        int code;
        const char* what;
    } cases[] = {
        {0x0000, 0x193F, -1, kCloneOk, "exactly the named addresses"},
        {0x0020, 0x193F, -1, kCloneErrNotEnough, "one block missing"},
        {0x0000, 0x193F, 0x1940, kCloneErrOverflow, "also 0x1940"},
        {0x0020, 0x193F, 0x1940, kCloneErrOverflow, "extra data wins over missing data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // received records, through MarkAddress, each address a read delivered; CoverageCheck
        // compares those addresses with the read list and the image size.
        ByteBuffer received;
        for (int32_t a = c.first; a <= c.last; ++a) {
            MarkAddress(received, a);
        }
        if (c.extra >= 0) {
            MarkAddress(received, c.extra);
        }
        // When addresses are both missing and extra, the overflow code wins.
        EXPECT_EQ(CoverageCheck(received, readList, 12288), c.code);
    }
    ByteBuffer tooLong;
    // Address 12288 is the first one past a 12288-byte image.
    MarkAddress(tooLong, 12288);
    EXPECT_EQ(CoverageCheck(tooLong, readList, 12288), kCloneErrOverflow);
}

}  // namespace
