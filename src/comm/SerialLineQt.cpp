// The serial device through QSerialPort, for systems without POSIX terminals. QSerialPort
// buffers both directions itself: the counts it reports are its own buffers, which is what
// the writer's "transmit buffer empty" test needs there.

#include <QSerialPort>
#include <QtGlobal>

#include "comm/SerialLine.h"

namespace {

class QtSerialLine : public SerialLine {
public:
    PortOpenError Open(const QString& device) override {
        Close();
        port_.setPortName(device);
        if (port_.open(QIODevice::ReadWrite)) {
            return PortOpenError::None;
        }
        switch (port_.error()) {
            case QSerialPort::DeviceNotFoundError:
                return PortOpenError::NotFound;
            case QSerialPort::PermissionError:
#ifdef Q_OS_WIN
                // Windows refuses a COM port that another program has open as "access denied".
                return PortOpenError::Busy;
#else
                return PortOpenError::PermissionDenied;
#endif
            case QSerialPort::OpenError:
                return PortOpenError::Busy;
            default:
                return PortOpenError::Other;
        }
    }

    void Close() override {
        if (port_.isOpen()) {
            port_.close();
        }
    }

    bool IsOpen() const override {
        return port_.isOpen();
    }

    bool SetBufferSizes(int input, int) override {
        port_.setReadBufferSize(0);  // unlimited: the engine polls and empties it
        return port_.isOpen() && input > 0;
    }

    bool Purge() override {
        return port_.isOpen() && port_.clear(QSerialPort::AllDirections);
    }

    bool Configure(const SerialLineSettings& settings) override {
        static constexpr QSerialPort::StopBits kStops[] = {
            QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
        const bool ok = port_.setBaudRate(settings.baudRate) &&
                        port_.setDataBits(
                            static_cast<QSerialPort::DataBits>(qBound(5, settings.byteSize, 8))) &&
                        port_.setParity(QSerialPort::NoParity) &&
                        port_.setStopBits(kStops[qBound(0, settings.stopBits, 2)]) &&
                        port_.setFlowControl(QSerialPort::NoFlowControl);
        // A device without modem lines refuses these; harmless, as on POSIX.
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(true);
        return ok;
    }

    int InputWaiting() override {
        if (!port_.isOpen()) {
            return 0;
        }
        port_.waitForReadyRead(0);  // takes in what the driver holds, without waiting
        return static_cast<int>(port_.bytesAvailable());
    }

    int OutputQueued() override {
        if (!port_.isOpen()) {
            return 0;
        }
        port_.waitForBytesWritten(0);
        return static_cast<int>(port_.bytesToWrite());
    }

    int Read(uint8_t* buffer, int count) override {
        if (!port_.isOpen()) {
            return -1;
        }
        const qint64 n = port_.read(reinterpret_cast<char*>(buffer), count);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    int Write(const uint8_t* bytes, int count, int) override {
        if (!port_.isOpen()) {
            return 0;
        }
        const qint64 n = port_.write(reinterpret_cast<const char*>(bytes), count);
        return n < 0 ? 0 : static_cast<int>(n);
    }

    QString LastErrorText() const override {
        return port_.errorString();
    }

private:
    QSerialPort port_;
};

}  // namespace

std::unique_ptr<SerialLine> CreateQtSerialLine() {
    return std::make_unique<QtSerialLine>();
}

#ifndef Q_OS_UNIX
std::unique_ptr<SerialLine> CreateSerialLine() {
    return CreateQtSerialLine();
}
#endif
