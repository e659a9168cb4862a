#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/EepromImage.h"

// The transceiver's end of the cloning cable, on a pseudo-terminal. It knows the wire format
// on its own (frames, data text, checksum) and shares no frame code with the clone engine,
// so that a mistake on one side is not mirrored on the other. A write changes the memory it
// serves: later reads in the same process answer what the write left, as often as asked.

/// Ways to misbehave on purpose; N (1-based, default 1) picks the frame or byte it hits.
enum class SimFault {
    NoEcho,            // no-echo: never echo
    WrongEcho,         // wrong-echo[:N]: the N-th echoed byte differs
    Silent,            // silent: echo, but never answer
    BadChecksum,       // bad-checksum[:N]: data frame N of a read has a wrong checksum
    LowerHex,          // lower-hex[:N]: data frame N of a read is written in lower case
    MissingFrame,      // missing-frame[:N]: data frame N of a read is left out
    ExtraAddress,      // extra-address: a read sends one more frame, at 1940
    WrongCount,        // wrong-count: the end frame's count is one too high
    NoAck,             // no-ack: a write is never acknowledged
    WrongAck,          // wrong-ack: a write is acknowledged with FE EF EE E6 00 00
    WrongSub,          // wrong-sub: the identification says 5170/0002
    BadId,             // bad-id: the identification is not packed BCD (517A/0001)
    ShortInfo,         // short-info: 27 information bytes instead of 28
    Stray,             // stray: stray bytes between the echo and every reply
    ExtraFe,           // extra-fe: five more 0xFE in front of every reply
    Hangup,            // hangup[:N]: hang up after data frame N of a read
    CorruptWrite,      // corrupt-write[:N]: byte N of every write is stored inverted (XOR 0xFF)
    SilentAfterWrite,  // silent-after-write: once a write ended, echo but never answer
};

struct SimFaultSpec {
    SimFault kind;
    int n = 1;
};

/// Parses "KIND[:N]"; false for an unknown kind.
bool ParseFault(const std::string& text, SimFaultSpec& fault);

struct SimOptions {
    QString link;  // symlink to the device, when given
    int model = 0;
    int destination = 0;
    int optionCode = 0;
    uint8_t flags18 = 0;
    uint8_t flags19 = 0;
    std::string firmwareId;  // empty: "207J" or "207E" by the destination's region
    std::string version = "3.00";
    std::string comment = "TL-R55 RADIOSIM";
    QString imagePath;  // load the memory from this data file
    QString savePath;   // save the memory here after every accepted write
    bool pace = false;
    std::vector<SimFaultSpec> faults;
};

class RadioSim {
public:
    explicit RadioSim(SimOptions options);
    ~RadioSim();

    /// Loads the memory and creates the pseudo-terminal; false (with a message on stderr)
    /// when either fails.
    bool Setup();
    /// Serves the line until SIGINT or SIGTERM, end of input typed on the terminal it runs in
    /// the foreground of, or a hang-up fault.
    int Run();
    const std::string& DevicePath() const { return devicePath_; }

    /// The 28 information bytes the options describe.
    std::vector<uint8_t> InformationBlock() const;

private:
    bool Has(SimFault kind, int* n = nullptr) const;
    void Status(const std::string& line);
    void Receive(const uint8_t* bytes, int count);
    void Echo(uint8_t byte);
    void HandleFrame();
    void Queue(const std::vector<uint8_t>& bytes);
    void QueueReply(uint8_t command, const std::vector<uint8_t>& body);
    void SendMemory();
    void AcceptData(const std::vector<uint8_t>& text);
    void FinishWrite(const std::vector<uint8_t>& body);
    void Flush();
    int LineBaud() const;
    int PaceDelayUs();

    SimOptions options_;
    EepromImage memory_;
    int master_ = -1;
    int slave_ = -1;  // held open so the line does not hang up between the engine's opens
    std::string devicePath_;
    bool linked_ = false;

    std::deque<uint8_t> out_;
    int64_t paceStartUs_ = 0;
    int64_t pacedBytes_ = 0;
    int paceBaud_ = 0;
    int64_t lastWriteUs_ = 0;

    std::vector<uint8_t> frame_;
    bool inFrame_ = false;
    int64_t echoed_ = 0;
    bool switched_ = false;
    bool writing_ = false;
    int writeFrames_ = 0;
    int writeBytes_ = 0;
    bool writeBad_ = false;
    bool written_ = false;  // a write has ended (with or without errors)
    bool hangupPending_ = false;
};
