/*
 * Drives the cloning cable's serial port: Open parses the settings string, asks ComPortDevices for
 * the device, then opens, purges and configures the SerialLine. Send only appends to the out-queue
 * and wakes the writer task, whose Write hands the driver one slice once the driver's transmit
 * count is zero. Reads and counts never wait, and each send and each receive poll becomes a hex
 * trace line on the EventBus.
 */
#include "comm/ClonePort.h"
#include "base/Messages.h"

#include <QtDebug>
#include <algorithm>
#include <chrono>
#include <thread>

#include "base/Deadline.h"
#include "base/EventBus.h"
#include "comm/ComPortDevices.h"
#include "text/ScriptText.h"

namespace {

// Fields of a settings string. Every code page the scripts use places trail bytes of
// double-byte characters at 0x40 and above, so a comma always separates.
QByteArrayView Field(QByteArrayView text, int index) {
    // E.g. Field("9600,N,8,1", 2) starts after the second comma and returns "8"; the last field
    // runs to the end of the text, and too few commas give an empty view.
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype comma = text.indexOf(',', start);
        if (comma < 0) {
            return {};
        }
        start = comma + 1;
    }
    const qsizetype end = text.indexOf(',', start);
    return text.sliced(start, end < 0 ? text.size() - start : end - start);
}

const char* OpenErrorWord(PortOpenError error) {
    switch (error) {
        case PortOpenError::NotFound:
            return "no such device";
        case PortOpenError::PermissionDenied:
            return "permission denied";
        case PortOpenError::Busy:
            return "in use";
        default:
            return "cannot open";
    }
}

}  // namespace

// A null line means the platform's device; the writer task calls WriterTick with this object as
// its context.
ClonePort::ClonePort(std::unique_ptr<SerialLine> line)
    : line_(line != nullptr ? std::move(line) : CreateSerialLine()), writer_(CreatePeriodicTask()) {
    writer_->SetCallback(&ClonePort::WriterTick, this);
}

ClonePort::~ClonePort() {
    Close();
}

// E.g. "9600,N,8,1" gives 9600 baud, no parity check (only M or O, either case, enable it), 8 data
// bits clamped to 4..8, and stop code 0; "1.5" gives 1 and "2" gives 2.
SerialLineSettings ClonePort::ParseSettings(QByteArrayView settings) {
    SerialLineSettings s;
    s.baudRate = ScriptDecimal(Field(settings, 0));
    const QByteArrayView parity = Field(settings, 1);
    const char letter = parity.isEmpty() ? '\0' : parity[0];
    s.parityCheck = letter == 'M' || letter == 'm' || letter == 'O' || letter == 'o';
    s.byteSize = std::clamp(ScriptDecimal(Field(settings, 2)), 4, 8);
    const QByteArrayView stop = Field(settings, 3);
    s.stopBits = stop == QByteArrayView("1.5") ? 1 : stop == QByteArrayView("2") ? 2 : 0;
    return s;
}

SerialLineSettings ClonePort::LineSettings() const {
    return {baudRate_, flags_.parityCheck, byteSize_, stopBits_};
}

bool ClonePort::Open(int port, QByteArrayView settings) {
    if (IsOpen()) {
        return false;
    }
    portNumber_ = port;
    const SerialLineSettings s = ParseSettings(settings);
    baudRate_ = s.baudRate;
    flags_.parityCheck = s.parityCheck;
    byteSize_ = static_cast<uint8_t>(s.byteSize);
    stopBits_ = static_cast<uint8_t>(s.stopBits);

    deviceName_ = ComPortDevices::Instance().DeviceName(port);
    openError_ = line_->Open(deviceName_);
    if (openError_ != PortOpenError::None) {
        // The engine reports every failure alike ("Cannot access COM n."); the trace and the
        // log say whether the device is missing or only closed to this user.
        const QString text =
            QStringLiteral("COM%1 %2: %3 (%4)")
                .arg(port)
                .arg(deviceName_, QLatin1String(OpenErrorWord(openError_)), line_->LastErrorText());
        qWarning("ClonePort: %s", qPrintable(text));
        TraceText(text);
        return false;
    }
    // An earlier write error is cleared only once the device is open; both driver queues are
    // emptied before the line is configured.
    writeError_ = false;
    if (!line_->SetBufferSizes(inputBufferSize_, outputBufferSize_) || !line_->Purge()) {
        return false;
    }
    if (!Configure()) {
        qWarning("ClonePort: COM%d %s: cannot set \"%s\" (%s)", port, qPrintable(deviceName_),
                 QByteArray(settings.data(), settings.size()).constData(),
                 qPrintable(line_->LastErrorText()));
        Close();
        return false;
    }
    return true;
}

bool ClonePort::Configure() {
    // Read time-outs: return at once with whatever has arrived. Write time-out per slice:
    // 100000 / baud ms per byte plus a constant, applied by Write().
    return line_->Configure(LineSettings());
}

void ClonePort::Close() {
    writer_->Schedule(-1);
    line_->Close();
    outQueue_.Clear();
    writeError_ = false;
}

void ClonePort::Send(const uint8_t* bytes, int count) {
    if (!IsOpen() || count <= 0) {
        return;
    }
    Trace("Pc-> ", bytes, count);
    // The writer is stopped while the queue grows, then scheduled with no delay, so a Send also
    // restarts a writer that a write error stopped.
    writer_->Schedule(-1);
    outQueue_.Append(bytes, count);
    writer_->Schedule(0);
}

void ClonePort::WriterTick(void* context, PeriodicTask*) {
    static_cast<ClonePort*>(context)->Write();
}

void ClonePort::Write() {
    if (!IsOpen()) {
        writer_->Schedule(-1);
        return;
    }
    const int slice = std::min(outQueue_.Length(), outputBufferSize_);
    // Waits, polling every 10 ms, until the driver has transmitted the previous slice.
    if (line_->OutputQueued() > 0) {
        writer_->Schedule(kWriterRetryMs);
        return;
    }
    // At 9600 baud a 1024-byte slice allows 1024 * (100000 / 9600) = 10240 ms plus 3000, so 13240
    // ms; a baud rate of 0 or less leaves only the constant.
    const int timeout = (baudRate_ > 0 ? slice * (100000 / baudRate_) : 0) + kWriteConstantMs;
    const int written = line_->Write(outQueue_.Data(), slice, timeout);
    // A short write marks the error and stops the writer with the whole slice still queued.
    if (written < slice) {
        writeError_ = true;
        writer_->Schedule(-1);
        return;
    }
    if (outQueue_.Length() > slice) {
        outQueue_.Discard(slice);
        writer_->Schedule(kWriterRetryMs);
    } else {
        outQueue_.Clear();
        writer_->Schedule(-1);
    }
}

int ClonePort::Receive(uint8_t* buffer, int maximum) {
    if (!IsOpen()) {
        return 0;
    }
    // Reads no more than the driver says is waiting, so the read never waits; the trace is sent
    // even when nothing arrived.
    const int count = std::min(maximum, line_->InputWaiting());
    const int n = count > 0 ? line_->Read(buffer, count) : 0;
    if (n < 0) {
        return 0;
    }
    Trace("Tr-> ", buffer, n);
    return n;
}

int ClonePort::InputWaiting() {
    return IsOpen() ? line_->InputWaiting() : 0;
}

int ClonePort::OutputPending() {
    return (IsOpen() ? line_->OutputQueued() : 0) + outQueue_.Length();
}

void ClonePort::FlushInput() {
    Deadline settle;
    settle.start(kFlushWaitMs);
    // Sleeps in 1 ms steps only when the Deadline clock is real; otherwise the loop spins until
    // remaining() reaches zero.
    while (settle.remaining() > 0) {
        if (Deadline::ClockIsReal()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    uint8_t byte = 0;
    // Reads one byte at a time, each with its own trace line, up to 65535 bytes.
    for (int i = 0; i < kFlushMaxReads && Receive(&byte, 1) > 0; ++i) {
    }
}

void ClonePort::Trace(const char* prefix, const uint8_t* bytes, int count) {
    EventBus* bus = EventBus::Instance();
    if (bus == nullptr) {
        return;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    QByteArray text(prefix);
    // Three characters per byte, e.g. 0xFE becomes "FE ", plus the terminating zero.
    text.reserve(text.size() + count * 3 + 1);
    for (int i = 0; i < count; ++i) {
        text.append(kDigits[bytes[i] >> 4]).append(kDigits[bytes[i] & 0x0F]).append(' ');
    }
    text.append('\0');  // the trace window takes the payload as a zero-terminated text
    bus->Send(kMsgTraceLine, 0, 0, text);
}

void ClonePort::TraceText(const QString& text) {
    if (EventBus* bus = EventBus::Instance()) {
        bus->Send(kMsgTraceLine, 0, 0, text.toLocal8Bit().append('\0'));
    }
}
