// ClonePort, the cloning cable's serial port opened by COM number: a queued writer task,
// reads that never block, and a trace line for every send and receive.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>

#include "base/PeriodicTask.h"
#include "comm/ByteBuffer.h"
#include "comm/SerialLine.h"

/// The line flags of the device control block, in its order. Only the parity check changes
/// (from the settings string); the others are the fixed setup of a cloning cable.
struct SerialLineFlags {
    bool binary = true;
    bool parityCheck = false;
    bool ctsOutFlow = false;
    bool dsrOutFlow = false;
    uint8_t dtrControl = 0;  // disable: DTR low
    bool dsrSensitivity = false;
    bool txContinueOnXoff = true;
    bool outX = false;
    bool inX = false;
    bool errorChar = false;
    bool nullStrip = false;
    uint8_t rtsControl = 1;  // enable: RTS high while the port is open
    bool abortOnError = false;
};

/// The serial port of the cloning cable, opened by COM number (ComPortDevices says which
/// device that is) and a settings string like "9600,N,8,1". Writes go through an out-queue
/// that the writer task hands to the driver in slices of at most 1024 bytes, each only once
/// the driver has transmitted the previous one; reads never block. Every send and every
/// receive poll leaves a trace line (kMsgTraceLine on the EventBus).
class ClonePort {
public:
    static constexpr int kInputBufferSize = 32000;
    static constexpr int kOutputBufferSize = 1024;  // also the largest slice per write
    static constexpr int kWriterRetryMs = 10;
    static constexpr int kFlushWaitMs = 100;
    static constexpr int kFlushMaxReads = 65535;
    static constexpr int kWriteConstantMs = 3000;

    /// line: the platform device (none: the one of this platform).
    explicit ClonePort(std::unique_ptr<SerialLine> line = nullptr);
    ClonePort(const ClonePort&) = delete;
    ClonePort& operator=(const ClonePort&) = delete;
    ~ClonePort();

    /// Baud rate, parity check, data bits and stop bits of a settings string; parity itself
    /// stays "none" whatever the string says.
    static SerialLineSettings ParseSettings(QByteArrayView settings);

    /// Opens COM port with settings. Fails at once, changing nothing, when already open. A
    /// failure after the device was opened may leave it open: callers close before reopening.
    bool Open(int port, QByteArrayView settings);
    /// Stops the writer, closes the device, empties the out-queue, clears the write error.
    void Close();
    bool IsOpen() const { return line_->IsOpen(); }

    /// Queues bytes for the writer (nothing when closed).
    void Send(const uint8_t* bytes, int count);
    /// Reads at most maximum bytes without waiting; 0 when closed or on failure.
    int Receive(uint8_t* buffer, int maximum);
    /// Bytes the driver holds for reading (0 when closed).
    int InputWaiting();
    /// Bytes the driver still has to transmit plus the out-queue.
    int OutputPending();
    bool WriteError() const { return writeError_; }
    /// Waits 100 ms for the line to settle, then reads and discards what arrived.
    void FlushInput();

    int PortNumber() const { return portNumber_; }
    /// The device the last open used or tried, and why it failed (None after success).
    const QString& DeviceName() const { return deviceName_; }
    PortOpenError LastOpenError() const { return openError_; }
    SerialLineSettings LineSettings() const;
    const SerialLineFlags& LineFlags() const { return flags_; }

    /// Runs the writer once now, as its task would, when output is queued; for driving the
    /// port without an event loop (fuzzing, stepping).
    void PumpWriter() {
        if (outQueue_.Length() > 0) {
            Write();
        }
    }

private:
    static void WriterTick(void* context, PeriodicTask* task);
    void Write();
    bool Configure();
    void Trace(const char* prefix, const uint8_t* bytes, int count);
    void TraceText(const QString& text);

    std::unique_ptr<SerialLine> line_;  // the handle
    int portNumber_ = 0;
    bool writeError_ = false;
    int inputBufferSize_ = kInputBufferSize;
    int outputBufferSize_ = kOutputBufferSize;
    ByteBuffer outQueue_;
    int baudRate_ = 9600;
    SerialLineFlags flags_;
    uint8_t byteSize_ = 8;
    uint8_t parity_ = 0;  // none
    uint8_t stopBits_ = 0;
    uint8_t xonChar_ = 0x11;
    uint8_t xoffChar_ = 0x13;
    uint8_t errorChar_ = 0x3F;
    uint8_t eofChar_ = 0xFD;  // the clone protocol's end-of-frame byte
    uint8_t evtChar_ = 0xFE;  // the clone protocol's preamble byte
    PeriodicTaskPtr writer_;
    QString deviceName_;
    PortOpenError openError_ = PortOpenError::None;
};
