// The clone engine: the state machine that runs one information, read or write operation over
// the serial port in 10 ms steps, and the report it hands back when the operation ends.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/Deadline.h"
#include "base/PeriodicTask.h"
#include "comm/ByteBuffer.h"
#include "comm/ClonePort.h"
#include "data/EepromImage.h"

/// The kinds of clone operation.
enum CloneMode : uint8_t {
    kCloneModeInformation = 1,
    kCloneModeRead = 2,
    kCloneModeWrite = 3,
};

/// What a clone operation hands back to its completion callback.
struct CloneReport {
    uint8_t mode = 0;   // CloneMode
    uint8_t code = 2;   // CloneResult; "cannot access the port" until decided
    int modelHigh = 0;  // the engine's, or what the information reply said
    int modelLow = 0;
    ByteBuffer information;  // what followed the identification in the information reply
    EepromImage image;       // the image read, or the image written
    ByteBuffer receivedMap;  // one bit per image address stored by a read
};

/// Called once when an operation ends; the result is freed after it returns. It may start the
/// next operation at once.
using CloneCallback = void (*)(void* context, CloneReport& result);

/// The clone engine: runs one operation (information, read or write) at a time as a state
/// machine stepped every 10 ms on the event-loop thread. It plays an optional command script
/// (which may reopen the port at another speed and send raw frames), reopens the port with the
/// operation's settings, runs the clone protocol, checks the echo of every byte it sends and
/// ends on inactivity; nothing blocks and there is no retry.
class CloneEngine {
public:
    /// The states of an operation; 6 to 14 speak the protocol.
    enum State : uint8_t {
        kIdle = 0,
        kStart = 2,
        kScript = 3,
        kScriptPause = 4,
        kReopen = 5,
        kInformationRequest = 6,
        kInformationReply = 7,
        kReadRequest = 8,
        kReadData = 9,
        kWriteRequest = 10,
        kWritePause = 11,
        kWriteData = 12,
        kWriteEnd = 13,
        kAcknowledge = 14,
        kDrain = 15,
        kFinish = 16,
    };

    static constexpr int kStepMs = 10;
    static constexpr int kReadChunk = 256;
    static constexpr int kWritePasses = 8;
    static constexpr int kWriteEchoBacklog = 128;

    /// line: the platform device for the port (none: the one of this platform).
    explicit CloneEngine(std::unique_ptr<SerialLine> line = nullptr);
    CloneEngine(const CloneEngine&) = delete;
    CloneEngine& operator=(const CloneEngine&) = delete;
    ~CloneEngine();

    void SetModel(int high, int low);
    void SetImageSize(int size);
    void SetPort(int number, const QByteArray& settings);
    void SetPreambleCount(int count);
    /// Both data preambles (first frame and later frames).
    void SetDataPreambles(int count);
    void SetScript(const QByteArray& script);
    void SetCountInEndFrame(bool on);
    void SetEchoCheck(bool on);
    /// These keep the old value for a value <= 0.
    void SetBlockSize(int size);
    void SetInactivityTimeout(int ms);
    void SetScriptStepTimeout(int ms);
    void SetFinalAnswerTimeout(int ms);
    void SetPauseAfterScript(int ms);
    void SetPauseAfterWriteRequest(int ms);

    /// Each returns false and changes nothing while an operation runs.
    bool StartInformation(CloneCallback callback, void* context);
    /// ranges: the addresses that must arrive (empty: no coverage check).
    bool StartRead(std::span<const AddressRange> ranges, CloneCallback callback, void* context);
    /// Writes the ranges of image in list order. A range outside image is a program defect.
    bool StartWrite(const EepromImage& image, std::span<const AddressRange> ranges,
                    CloneCallback callback, void* context);

    bool Busy() const { return state_ != kIdle; }
    /// One step of the engine as its 10 ms task runs it, with the port's writer run first; for
    /// driving the engine without an event loop (fuzzing, stepping through an exchange).
    void RunOneStep() {
        port_.PumpWriter();
        Tick();
    }
    /// Progress counters of the running operation.
    int DataBytes() const { return dataBytes_; }
    int FrameCount() const { return frameCount_; }
    int BytesMoved() const { return bytesMoved_; }
    uint8_t CurrentState() const { return state_; }
    const QByteArray& Script() const { return script_; }
    const ClonePort& Port() const { return port_; }

private:
    static void EngineTick(void* context, PeriodicTask* task);
    void Tick();
    void Step();
    void Begin(uint8_t mode, std::span<const AddressRange> ranges, CloneCallback callback,
               void* context);
    void SetCode(uint8_t code);
    void SendWithEcho(const ByteBuffer& bytes);
    void EchoStage(bool& waiting);

    void DoScript();
    void PlaySegment();
    void DoScriptPause();
    void DoReopen();
    void DoRequest(uint8_t command);
    bool ReceiveReplyFrame(ByteBuffer& frame);
    void DoInformationReply();
    void DoReadData();
    void DoWritePause();
    void DoWriteData();
    void DoWriteEnd();
    void DoAcknowledge();
    void DoDrain();

    int modelHigh_ = 0;
    int modelLow_ = 0;
    int imageSize_ = 1;
    int portNumber_ = 1;
    QByteArray settings_ = "9600,n,8,1";
    int preambleCount_ = 0;
    int dataPreambleLater_ = 0;
    int dataPreambleFirst_ = 0;
    uint8_t mode_ = 0;
    bool countInEndFrame_ = true;
    bool echoCheck_ = false;
    ClonePort port_;
    ByteBuffer receive_;
    ByteBuffer frame_;
    ByteBuffer echo_;
    uint8_t chunk_[kReadChunk] = {};
    QByteArray script_;
    int bytesMoved_ = 0;
    int frameCount_ = 0;
    int dataBytes_ = 0;
    int blockSize_ = 16;
    std::vector<AddressRange> ranges_;  // a copy, always ended by an end mark
    bool hasRanges_ = false;
    size_t currentRange_ = 0;
    int currentAddress_ = 0;
    std::unique_ptr<CloneReport> result_;
    CloneCallback callback_ = nullptr;
    void* callbackContext_ = nullptr;
    uint8_t state_ = kIdle;
    Deadline inactivity_;
    Deadline scriptPause_;
    Deadline writePause_;
    int inactivityTimeout_ = 1000;
    int scriptStepTimeout_ = 1000;
    int finalAnswerTimeout_ = 2000;
    int pauseAfterScript_ = 0;
    int pauseAfterWriteRequest_ = 0;
    PeriodicTaskPtr task_;

    // Set up by Step() for the state actions.
    uint8_t next_ = 0;
    bool activity_ = false;
};
