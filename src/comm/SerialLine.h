// SerialLine, the platform's serial device behind ClonePort, with its line settings, the reasons
// an open fails, and the factories of the POSIX and QSerialPort devices.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

/// The line setup ClonePort hands to the platform: the fields of the device control block that
/// mean anything on a cloning cable. Flow control is never used; RTS is held high and DTR low
/// for as long as the port is open (the cable takes its supply from RTS).
struct SerialLineSettings {
    int baudRate = 9600;
    bool parityCheck = false;  // the only line flag the settings string changes
    int byteSize = 8;          // 4..8
    int stopBits = 0;          // 0 one, 1 one and a half, 2 two
};

/// Why an open failed; the trace and the log tell these apart, the engine does not.
enum class PortOpenError {
    None,
    NotFound,          // no such device
    PermissionDenied,  // the device exists, this user may not open it
    Busy,              // in use by another program
    Other,
};

/// The platform's serial device behind ClonePort: open, configure, counts, read, write, purge.
/// Reads never block; a write blocks at most for its time-out.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    /// Opens device for reading and writing, exclusively.
    virtual PortOpenError Open(const QString& device) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    /// Requests driver buffers; where the driver's sizes are fixed this only succeeds.
    virtual bool SetBufferSizes(int input, int output) = 0;
    /// Aborts pending transfers and empties both driver buffers.
    virtual bool Purge() = 0;
    /// Applies the settings, raw and without flow control, RTS on and DTR off.
    virtual bool Configure(const SerialLineSettings& settings) = 0;
    /// Bytes the driver holds for reading.
    virtual int InputWaiting() = 0;
    /// Bytes the driver still has to transmit.
    virtual int OutputQueued() = 0;
    /// Reads at most count bytes without waiting; -1 when the read failed.
    virtual int Read(uint8_t* buffer, int count) = 0;
    /// Writes count bytes, waiting at most timeoutMs for the driver to take them; returns how
    /// many it took (fewer than count on a time-out or failure).
    virtual int Write(const uint8_t* bytes, int count, int timeoutMs) = 0;
    /// The system's text for the last failure, for the log.
    virtual QString LastErrorText() const = 0;
};

/// The serial device of this platform: POSIX terminals on Unix-like systems, QSerialPort
/// elsewhere.
std::unique_ptr<SerialLine> CreateSerialLine();

/// The QSerialPort-based device (the default where POSIX terminals are not available).
std::unique_ptr<SerialLine> CreateQtSerialLine();
