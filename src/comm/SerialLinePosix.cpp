// The serial device on POSIX systems: a terminal file descriptor in raw, non-blocking mode.
// QSerialPort is not used here because the cloning engine needs the count of bytes the
// driver has not transmitted yet (TIOCOUTQ) and reads that never wait for the event loop.

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>

#include "comm/SerialLine.h"

namespace {

struct BaudCode {
    int baud;
    speed_t code;
};

constexpr BaudCode kBaudCodes[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

class PosixSerialLine : public SerialLine {
public:
    ~PosixSerialLine() override { Close(); }

    PortOpenError Open(const QString& device) override {
        Close();
        fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            Remember();
            switch (errno) {
                case ENOENT:
                case ENXIO:
                case ENODEV:
                case ENOTDIR:
                    return PortOpenError::NotFound;
                case EACCES:
                case EPERM:
                case EROFS:
                    return PortOpenError::PermissionDenied;
                case EBUSY:
                    return PortOpenError::Busy;
                default:
                    return PortOpenError::Other;
            }
        }
        if (!::isatty(fd_)) {
            Remember();
            Close();
            return PortOpenError::Other;
        }
        // No sharing. The lock comes first and holds root back too: a second copy of this
        // program, or a terminal program that locks the same way, finds the device busy. The
        // exclusive mode then refuses every other open (except root's) until we close.
        // A device that cannot be locked at all (no lock support) is used without the lock.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            error_ = QStringLiteral("locked by another program");
            ::close(fd_);  // not Close(): the exclusive mode belongs to whoever holds it
            fd_ = -1;
            return PortOpenError::Busy;
        }
        if (::ioctl(fd_, TIOCEXCL) != 0) {
            Remember();
            Close();
            return PortOpenError::Busy;
        }
        return PortOpenError::None;
    }

    void Close() override {
        if (fd_ >= 0) {
            // Lift the exclusive mode first: the tty may stay open elsewhere (the simulator
            // keeps its end open), and our own reopen must not find it locked.
            ::ioctl(fd_, TIOCNXCL);
            ::close(fd_);
            fd_ = -1;
        }
    }

    bool IsOpen() const override { return fd_ >= 0; }

    bool SetBufferSizes(int, int) override { return fd_ >= 0; }

    bool Purge() override {
        if (fd_ < 0 || ::tcflush(fd_, TCIOFLUSH) != 0) {
            Remember();
            return false;
        }
        return true;
    }

    bool Configure(const SerialLineSettings& settings) override {
        termios tio{};
        if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0) {
            Remember();
            return false;
        }
        speed_t speed = B0;
        for (const BaudCode& b : kBaudCodes) {
            if (b.baud == settings.baudRate) {
                speed = b.code;
            }
        }
        if (speed == B0) {
            error_ = QStringLiteral("unsupported baud rate %1").arg(settings.baudRate);
            return false;
        }
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        static constexpr tcflag_t kSizes[] = {CS5, CS5, CS6, CS7, CS8};  // index byte size - 4
        tio.c_cflag |= kSizes[qBound(4, settings.byteSize, 8) - 4];
        if (settings.stopBits != 0) {
            tio.c_cflag |= CSTOPB;  // one and a half stop bits do not exist here: two
        }
        tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
        if (settings.parityCheck) {
            tio.c_iflag |= INPCK;
        }
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
            Remember();
            return false;
        }
        // RTS powers the cable's level converter, DTR stays low. A pseudo-terminal has no
        // modem lines and refuses these calls (ENOTTY, EINVAL): harmless.
        int rts = TIOCM_RTS;
        int dtr = TIOCM_DTR;
        ::ioctl(fd_, TIOCMBIS, &rts);
        ::ioctl(fd_, TIOCMBIC, &dtr);
        return true;
    }

    int InputWaiting() override {
        int count = 0;
        if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0) {
            return 0;
        }
        return count;
    }

    int OutputQueued() override {
        int count = 0;
        if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &count) != 0) {
            return 0;
        }
        return count;
    }

    int Read(uint8_t* buffer, int count) override {
        if (fd_ < 0) {
            return -1;
        }
        if (count <= 0) {
            return 0;
        }
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(count));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                return 0;
            }
            Remember();
            return -1;
        }
        return static_cast<int>(n);
    }

    int Write(const uint8_t* bytes, int count, int timeoutMs) override {
        if (fd_ < 0) {
            return 0;
        }
        QElapsedTimer waited;
        waited.start();
        int done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd_, bytes + done, static_cast<size_t>(count - done));
            if (n > 0) {
                done += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                Remember();
                break;
            }
            const qint64 left = timeoutMs - waited.elapsed();
            if (left <= 0) {
                error_ = QStringLiteral("write time-out");
                break;
            }
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
        return done;
    }

    QString LastErrorText() const override { return error_; }

private:
    void Remember() { error_ = QString::fromLocal8Bit(std::strerror(errno)); }

    int fd_ = -1;
    QString error_;
};

}  // namespace

std::unique_ptr<SerialLine> CreateSerialLine() {
    return std::make_unique<PosixSerialLine>();
}

#endif  // Q_OS_UNIX
