/*
 * Simulates the transceiver's side of the serial link on a pseudo-terminal. Setup loads or builds
 * the memory image, opens the terminal pair and may link a path to it; Run then polls until a stop
 * signal, end of input or a planned hang-up. Bytes read from the master go through Receive, which
 * echoes each one and collects frames for HandleFrame, which answers the identity request, sends
 * the memory as hex text frames or takes a write in frame by frame. Replies collect in out_ and
 * leave through Flush, paced at the line's baud rate when asked, while the named faults bend
 * single steps at the count their spec gives.
 */
#include "RadioSim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"

namespace {

// Set only by RequestStop; Run checks it after each ppoll, the one place the stop signals are let
// in.
volatile sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

// The wire format, as the transceiver sees it.
constexpr uint8_t kPreamble = 0xFE;
constexpr uint8_t kEnd = 0xFD;
// The address bytes after the preamble: a frame to the simulator carries kRadio then kPc, each
// reply the reverse, as QueueReply builds it and HandleFrame checks it.
constexpr uint8_t kRadio = 0xEE;  // a computer's frame starts FE EE EF
constexpr uint8_t kPc = 0xEF;     // a transceiver's frame starts FE EF EE
// Data bytes in each memory frame SendMemory queues; the last block is shorter when kRadioAreaSize
// is no multiple of it.
constexpr int kReadBlock = 32;
// Receive keeps no more than this many bytes of a frame; the rest up to kEnd is dropped, so an
// overlong frame reaches HandleFrame cut short.
constexpr int kMaxFrame = 1024;
// Opens the end frame of a read, and the end frame of a write must open with it; nine characters
// of it are used.
const char kMaker[] = "Arvi Inc.";

int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Lower case gives -1 like any other non-digit, so a write frame in lower-case hex is marked bad
// in AcceptData.
int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;  // the computer writes upper case only
}

// Two hex characters, high nibble first; 0x3C gives '3','C', or '3','c' when lower is set, which
// the lower-hex fault uses for one read frame.
void PutHex(std::vector<uint8_t>& out, uint8_t value, bool lower) {
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    out.push_back(static_cast<uint8_t>(digits[value >> 4]));
    out.push_back(static_cast<uint8_t>(digits[value & 15]));
}

const std::map<std::string, SimFault>& FaultNames() {
    static const std::map<std::string, SimFault> names = {
        {"no-echo", SimFault::NoEcho},
        {"wrong-echo", SimFault::WrongEcho},
        {"silent", SimFault::Silent},
        {"bad-checksum", SimFault::BadChecksum},
        {"lower-hex", SimFault::LowerHex},
        {"missing-frame", SimFault::MissingFrame},
        {"extra-address", SimFault::ExtraAddress},
        {"wrong-count", SimFault::WrongCount},
        {"no-ack", SimFault::NoAck},
        {"wrong-ack", SimFault::WrongAck},
        {"wrong-sub", SimFault::WrongSub},
        {"bad-id", SimFault::BadId},
        {"short-info", SimFault::ShortInfo},
        {"stray", SimFault::Stray},
        {"extra-fe", SimFault::ExtraFe},
        {"hangup", SimFault::Hangup},
        {"corrupt-write", SimFault::CorruptWrite},
        {"silent-after-write", SimFault::SilentAfterWrite},
    };
    return names;
}

struct SpeedCode {
    speed_t code;
    int baud;
};
constexpr SpeedCode kSpeeds[] = {{B1200, 1200},   {B2400, 2400},    {B4800, 4800},
                                 {B9600, 9600},   {B19200, 19200},  {B38400, 38400},
                                 {B57600, 57600}, {B115200, 115200}};

}  // namespace

// Splits at the first colon: "wrong-echo:3" gives WrongEcho with n 3; no colon gives n 1, and a
// count atoi reads as zero or less, such as "hangup:x", also becomes 1. An unknown name returns
// false and leaves fault unchanged.
bool ParseFault(const std::string& text, SimFaultSpec& fault) {
    const size_t colon = text.find(':');
    const auto found = FaultNames().find(text.substr(0, colon));
    if (found == FaultNames().end()) {
        return false;
    }
    fault.kind = found->second;
    fault.n = colon == std::string::npos ? 1 : std::max(1, std::atoi(text.c_str() + colon + 1));
    return true;
}

RadioSim::RadioSim(SimOptions options) : options_(std::move(options)), memory_(kImageSize) {}

// Removes the link only when Setup made it, so a file found at that path is left alone.
RadioSim::~RadioSim() {
    if (linked_) {
        QFile::remove(options_.link);
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

// The first spec of that kind wins. n is written only when one is found, so callers start their
// counts at 0, which no 1-based frame or byte counter reaches, meaning the fault is off.
bool RadioSim::Has(SimFault kind, int* n) const {
    for (const SimFaultSpec& f : options_.faults) {
        if (f.kind == kind) {
            if (n != nullptr) {
                *n = f.n;
            }
            return true;
        }
    }
    return false;
}

// 28 bytes, spaces where nothing is set: the comment's first 16 characters, destination and model
// packed into byte 16, the option code, two flag bytes, four bytes of ID and four of version.
// Destination 19 (0x13) with model 1 gives 0x03 | 0x10 | 0x20 = 0x33.
std::vector<uint8_t> RadioSim::InformationBlock() const {
    std::vector<uint8_t> info(28, ' ');
    for (size_t i = 0; i < 16 && i < options_.comment.size(); ++i) {
        info[i] = static_cast<uint8_t>(options_.comment[i]);
    }
    const int dest = options_.destination;
    info[16] =
        static_cast<uint8_t>((dest & 0x0F) | (options_.model & 1) << 4 | ((dest >> 4) & 1) << 5);
    info[17] = static_cast<uint8_t>(options_.optionCode & 0x0F);
    info[18] = options_.flags18;
    info[19] = options_.flags19;
    std::string id = options_.firmwareId;
    // Without a given ID the choice follows bit 5 of byte 16, which holds bit 4 of the
    // destination.
    if (id.empty()) {
        id = (info[16] & 0x20) != 0 ? "207J" : "207E";
    }
    for (size_t i = 0; i < 4; ++i) {
        info[20 + i] = i < id.size() ? static_cast<uint8_t>(id[i]) : ' ';
        info[24 + i] =
            i < options_.version.size() ? static_cast<uint8_t>(options_.version[i]) : ' ';
    }
    return info;
}

// Must run before Run: it fills memory_ and opens master_ and slave_, which Run polls and reads.
// Returns false, with a message on stderr, at the first step that fails.
bool RadioSim::Setup() {
    if (!options_.imagePath.isEmpty()) {
        GtexDatabase gtex;  // messages are not shown: failures come back as codes
        const int code =
            ReadDocumentFile(options_.imagePath, memory_, kModelNumber, kFileSubNumber, gtex);
        if (code != kFileOk) {
            std::fprintf(stderr, "tlr55-radiosim: cannot load %s (data file error %d)\n",
                         qPrintable(options_.imagePath), code);
            return false;
        }
    } else {
        // A destination outside 0..31 falls back to 0 for the default image; the comment is then
        // padded with spaces to kCommentSize.
        const int dest =
            options_.destination >= 0 && options_.destination <= 31 ? options_.destination : 0;
        FillDefaultImage(memory_, options_.model & 1, dest);
        memory_.SetByte(kModelIndexAddress, static_cast<uint8_t>(options_.model & 1));
        for (int i = 0; i < kCommentSize; ++i) {
            const char c = i < int(options_.comment.size()) ? options_.comment[i] : ' ';
            memory_.SetByte(kCommentBase + i, static_cast<uint8_t>(c));
        }
    }

    // The master is this process's end; the terminal side's path from ptsname is what the engine
    // opens as its serial port.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        std::perror("tlr55-radiosim: posix_openpt");
        return false;
    }
    devicePath_ = ::ptsname(master_);
    // The simulator keeps its own descriptor on the terminal side, used for the raw setup below
    // and for the FIONREAD count of unread bytes in Run.
    slave_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        std::perror("tlr55-radiosim: open the terminal side");
        return false;
    }
    // Raw mode at 9600 to start, which the engine may change and LineBaud reads back; the master
    // is made non-blocking so Flush's write returns at once when the terminal side is full.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    if (!options_.link.isEmpty()) {
        // Only an old link is replaced; any other file at that path stays untouched.
        if (QFileInfo(options_.link).isSymLink()) {
            QFile::remove(options_.link);
        }
        if (::symlink(devicePath_.c_str(), options_.link.toLocal8Bit().constData()) != 0) {
            std::perror("tlr55-radiosim: symlink");
            return false;
        }
        // Tells the destructor the link is its own to remove.
        linked_ = true;
    }
    return true;
}

// Each line is flushed at once so a process reading stdout through a pipe sees it as it happens.
void RadioSim::Status(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Falls back to 9600 when the settings cannot be read or the speed is not in kSpeeds.
int RadioSim::LineBaud() const {
    // The master reports the line settings of the terminal side: what the engine set.
    termios tio{};
    if (::tcgetattr(master_, &tio) != 0) {
        return 9600;
    }
    const speed_t speed = ::cfgetospeed(&tio);
    for (const SpeedCode& s : kSpeeds) {
        if (s.code == speed) {
            return s.baud;
        }
    }
    return 9600;
}

// Returns 0 on a stop signal, on end of input from the foreground terminal or after a hang-up, and
// 1 when ppoll fails.
int RadioSim::Run() {
    struct sigaction stop {};
    stop.sa_handler = &RequestStop;
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigaction(SIGINT, &stop, nullptr);
    // The two signals wait while the loop runs and come only inside ppoll, which lets them in
    // and waits in one step: one that came just before the wait would otherwise go unseen
    // until the next byte, and a SIGTERM right after READY would not end the simulator.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // waitMask becomes the mask from before the block minus the two signals: the mask ppoll uses
    // while it waits.
    sigset_t waitMask;
    ::sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    Status("READY " +
           (options_.link.isEmpty() ? devicePath_ : std::string(options_.link.toLocal8Bit())));
    uint8_t buffer[4096];
    for (;;) {
        timespec wait{};
        // -1 waits with no timeout while nothing is queued; otherwise the wait lasts until the
        // next paced byte is due, and 0 makes the poll return at once so Flush can write.
        int delayUs = out_.empty() ? -1 : PaceDelayUs();
        if (hangupPending_ && out_.empty()) {
            delayUs = 5000;  // look again soon whether the engine has read everything
        }
        if (delayUs > 0) {
            wait.tv_sec = delayUs / 1000000;
            wait.tv_nsec = (delayUs % 1000000) * 1000L;
        }
        // End of input ends the simulator only where a person can type it: on the terminal it
        // runs in the foreground of. Started from a script, in the background or as a service
        // it runs until SIGINT or SIGTERM (reading a terminal from the background would stop
        // it with SIGTTIN).
        const bool watchInput =
            ::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
        // poll skips a descriptor of -1, so stdin is not watched unless it is the foreground
        // terminal.
        pollfd fds[2] = {{master_, POLLIN, 0}, {watchInput ? STDIN_FILENO : -1, POLLIN, 0}};
        if (delayUs == 0) {
            fds[0].events |= POLLOUT;
        }
        const int ready = ::ppoll(fds, 2, delayUs < 0 ? nullptr : &wait, &waitMask);
        if (g_stopRequested != 0) {
            return 0;  // SIGTERM or SIGINT: leave through the destructor, which removes the link
        }
        if (ready < 0 && errno != EINTR) {
            std::perror("tlr55-radiosim: poll");
            return 1;
        }
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            // The user typed end of input, or the terminal went away.
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                return 0;
            }
        }
        // Receive may queue echoes and replies; Flush just after sends what the pacing allows.
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                Receive(buffer, static_cast<int>(n));
            }
        }
        Flush();
        // Bytes written to the master that the engine has not read yet, counted on the terminal
        // side.
        int unread = 0;
        ::ioctl(slave_, FIONREAD, &unread);
        if (hangupPending_ && out_.empty() && unread == 0 && NowUs() - lastWriteUs_ > 100000) {
            // Only once the engine has read everything: a hang-up flushes the terminal's input.
            // The pause lets the last bytes pass the kernel's buffers before they are counted.
            Status("HANGUP");
            ::close(master_);
            ::close(slave_);
            master_ = slave_ = -1;
            return 0;
        }
    }
}

// Microseconds until the next byte may go. A new run starts when the baud rate changed or nothing
// was paced yet; at 9600 baud with 96 bytes sent since the run began, the next is due 96 × 10 ×
// 1000000 / 9600 = 100000 µs after it.
int RadioSim::PaceDelayUs() {
    if (!options_.pace) {
        return 0;
    }
    const int baud = LineBaud();
    const int64_t now = NowUs();
    if (baud != paceBaud_ || pacedBytes_ == 0) {
        paceBaud_ = baud;
        paceStartUs_ = now;
        pacedBytes_ = 0;
    }
    // A byte takes 10 bit times: start bit, eight data bits, stop bit.
    const int64_t dueUs = paceStartUs_ + (pacedBytes_ * 10 * 1000000) / baud;
    return dueUs <= now ? 0 : static_cast<int>(dueUs - now);
}

void RadioSim::Flush() {
    while (!out_.empty()) {
        size_t count = out_.size();
        if (options_.pace) {
            if (PaceDelayUs() > 0) {
                return;
            }
            // Bytes the elapsed time allows beyond those already sent, at least one: 5000 µs at
            // 9600 baud allows 5000 × 9600 / 10 / 1000000 + 1 = 5 in all, so with 3 already sent
            // it writes 2.
            const int64_t allowed =
                (NowUs() - paceStartUs_) * paceBaud_ / 10 / 1000000 + 1 - pacedBytes_;
            count = std::min<size_t>(count, static_cast<size_t>(std::max<int64_t>(allowed, 1)));
        }
        uint8_t chunk[4096];
        count = std::min(count, sizeof chunk);
        std::copy(out_.begin(), out_.begin() + static_cast<long>(count), chunk);
        const ssize_t n = ::write(master_, chunk, count);
        if (n <= 0) {
            return;  // the terminal side is full: retry when poll says so
        }
        // A partial write drops only what went out; the rest stays at the front for the next call.
        out_.erase(out_.begin(), out_.begin() + n);
        lastWriteUs_ = NowUs();
        pacedBytes_ += n;
    }
    if (out_.empty() && options_.pace) {
        pacedBytes_ = 0;  // the line went idle: the next byte starts a new paced run
    }
}

void RadioSim::Queue(const std::vector<uint8_t>& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

// Every received byte is counted, also under no-echo; wrong-echo:n flips the lowest bit of the
// n-th echo, counted from 1 over the whole run.
void RadioSim::Echo(uint8_t byte) {
    ++echoed_;
    int n = 0;
    if (Has(SimFault::NoEcho)) {
        return;
    }
    if (Has(SimFault::WrongEcho, &n) && echoed_ == n) {
        byte ^= 0x01;
    }
    out_.push_back(byte);
}

// Each FE starts a frame afresh, dropping any unfinished one; bytes outside a frame are echoed but
// not kept, and kEnd hands the collected bytes to HandleFrame.
void RadioSim::Receive(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        Echo(b);
        if (b == kPreamble) {
            frame_.clear();
            inFrame_ = true;
        } else if (!inFrame_) {
            // between frames: ignored
        } else if (b == kEnd) {
            inFrame_ = false;
            HandleFrame();
        } else if (frame_.size() < kMaxFrame) {
            frame_.push_back(b);
        }
    }
}

// Two preambles, kPc, kRadio, the command, the body and kEnd; extra-fe makes it seven preambles
// and stray puts a stray piece before every reply.
void RadioSim::QueueReply(uint8_t command, const std::vector<uint8_t>& body) {
    if (Has(SimFault::Stray)) {
        Queue({0x00, 0x41, 0x5A, kEnd, 0x13});
    }
    std::vector<uint8_t> frame(Has(SimFault::ExtraFe) ? 7 : 2, kPreamble);
    frame.insert(frame.end(), {kPc, kRadio, command});
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(kEnd);
    Queue(frame);
}

// Only frames whose body opens with kModelNumber, high byte first, are answered for E8, E0, E2 and
// E3; E4 and E5 count only between an E3 and its E5, and are taken without that check.
void RadioSim::HandleFrame() {
    // frame_ holds what followed the last 0xFE: EE EF command body.
    if (frame_.size() < 3 || frame_[0] != kRadio || frame_[1] != kPc) {
        return;
    }
    const uint8_t command = frame_[2];
    const std::vector<uint8_t> body(frame_.begin() + 3, frame_.end());
    const bool forUs =
        body.size() >= 2 && body[0] == (kModelNumber >> 8) && body[1] == (kModelNumber & 0xFF);
    const std::string line =
        "baud=" + std::to_string(LineBaud()) + " switched=" + std::to_string(switched_ ? 1 : 0);
    if (command == 0xE8 && forUs) {
        static const uint8_t kHighSpeed[] = {0x00, 0x01, 0x00, 0x00, 0x02, 0x01};
        // Any E8 for this model sets switched_; only this one body reports as SWITCH, every other
        // as ADJUST.
        if (body.size() == 8 && std::equal(body.begin() + 2, body.end(), kHighSpeed)) {
            switched_ = true;
            Status("SWITCH 38400 " + line);
        } else {
            switched_ = true;
            Status("ADJUST " + line);
        }
        return;
    }
    if ((command == 0xE0 || command == 0xE2 || command == 0xE3) && forUs) {
        char name[8];
        // 0xE2 prints as "E2", so name[1] is '2' and the line reads REQUEST E2.
        std::snprintf(name, sizeof name, "%02X", command);
        Status(std::string("REQUEST E") + name[1] + " " + line);
        // silent leaves every request unanswered; silent-after-write does so only once an E5 has
        // ended a write.
        if (Has(SimFault::Silent) || (written_ && Has(SimFault::SilentAfterWrite))) {
            return;
        }
        // E0 is answered with E1: four bytes, whose second and fourth bad-id and wrong-sub change,
        // then the information block, one byte short under short-info.
        if (command == 0xE0) {
            std::vector<uint8_t> reply = {0x51, 0x70, 0x00,
                                          Has(SimFault::WrongSub) ? uint8_t(0x02) : uint8_t(0x01)};
            if (Has(SimFault::BadId)) {
                reply[1] = 0x7A;
            }
            std::vector<uint8_t> info = InformationBlock();
            if (Has(SimFault::ShortInfo)) {
                info.pop_back();
            }
            reply.insert(reply.end(), info.begin(), info.end());
            QueueReply(0xE1, reply);
        } else if (command == 0xE2) {
            SendMemory();
        } else {
            // E3 only opens the write: the counters restart and the data follow as E4 frames.
            writing_ = true;
            writeFrames_ = 0;
            writeBytes_ = 0;
            writeBad_ = false;
        }
        return;
    }
    if (command == 0xE4 && writing_) {
        AcceptData(body);
    } else if (command == 0xE5 && writing_) {
        FinishWrite(body);
    }
}

// Each block goes as one E4 frame of hex text: address high, address low, length, data and a check
// byte making all these bytes sum to zero modulo 256; an E5 with the frame count follows.
void RadioSim::SendMemory() {
    int badChecksum = 0, lowerHex = 0, missing = 0, hangup = 0;
    Has(SimFault::BadChecksum, &badChecksum);
    Has(SimFault::LowerHex, &lowerHex);
    Has(SimFault::MissingFrame, &missing);
    Has(SimFault::Hangup, &hangup);
    int sent = 0;
    int index = 0;
    // index counts blocks from 1, including one skipped by missing-frame, while sent counts only
    // those queued; the faults' counts compare with index.
    auto sendBlock = [&](int address, int n) {
        ++index;
        if (index == missing) {
            return;
        }
        std::vector<uint8_t> text;
        const bool lower = index == lowerHex;
        // The cast keeps the low byte, so this is the sum of both address bytes and the length:
        // address 0x0120 with 32 bytes gives 0x01 + 0x20 + 0x20 = 0x41.
        uint8_t sum = static_cast<uint8_t>((address >> 8) + address + n);
        PutHex(text, static_cast<uint8_t>(address >> 8), lower);
        PutHex(text, static_cast<uint8_t>(address), lower);
        PutHex(text, static_cast<uint8_t>(n), lower);
        for (int i = 0; i < n; ++i) {
            const uint8_t b = memory_.GetByte(address + i);
            sum = static_cast<uint8_t>(sum + b);
            PutHex(text, b, lower);
        }
        // The two's complement: a sum of 0x41 gives check 0xBF, and 0x41 + 0xBF is 0x100, zero in
        // a byte.
        uint8_t check = static_cast<uint8_t>(-sum);
        if (index == badChecksum) {
            check ^= 0x5A;
        }
        PutHex(text, check, lower);
        QueueReply(0xE4, text);
        ++sent;
    };
    for (int address = 0; address < kRadioAreaSize; address += kReadBlock) {
        sendBlock(address, std::min(kReadBlock, kRadioAreaSize - address));
        // hangup:n stops after the n-th block with no end frame; Run closes the terminal once the
        // engine has read it all.
        if (hangup > 0 && index == hangup) {
            hangupPending_ = true;
            return;
        }
    }
    if (Has(SimFault::ExtraAddress)) {
        sendBlock(kRadioAreaSize, 16);
    }
    std::vector<uint8_t> end(kMaker, kMaker + 9);
    // Two hex digits of the count's low byte; wrong-count sends one more than were queued.
    PutHex(end, static_cast<uint8_t>(sent + (Has(SimFault::WrongCount) ? 1 : 0)), false);
    QueueReply(0xE5, end);
    Status("SENT frames=" + std::to_string(sent));
}

// Any failed check marks the whole write bad and writes nothing of this frame, while frames before
// it stay in memory_.
void RadioSim::AcceptData(const std::vector<uint8_t>& text) {
    ++writeFrames_;
    std::vector<uint8_t> bytes;
    if (text.size() % 2 != 0 || text.size() < 8) {
        writeBad_ = true;
        return;
    }
    uint8_t sum = 0;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            writeBad_ = true;
            return;
        }
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        sum = static_cast<uint8_t>(sum + bytes.back());
    }
    // 32 data bytes arrive as 36 bytes, 72 characters: address, length, data and check byte.
    const int address = bytes[0] << 8 | bytes[1];
    const int n = bytes[2];
    if (sum != 0 || static_cast<int>(bytes.size()) != n + 4 || address + n > kImageSize) {
        writeBad_ = true;
        return;
    }
    int corrupt = 0;
    // corrupt-write:n counts data bytes from 1 over the whole write. With n 40 and 32-byte frames
    // the second frame holds bytes 33 to 64, so offset 40 - 32 - 1 = 7 is flipped.
    if (Has(SimFault::CorruptWrite, &corrupt) && corrupt > writeBytes_ &&
        corrupt <= writeBytes_ + n) {
        // The frame arrived intact; the memory keeps a wrong byte, which only a read shows.
        const int offset = corrupt - writeBytes_ - 1;
        bytes[3 + offset] ^= 0xFF;
        char line[40];
        std::snprintf(line, sizeof line, "CORRUPTED address=0x%04X", address + offset);
        Status(line);
    }
    memory_.WriteBlock(address, bytes.data() + 3, n);
    writeBytes_ += n;
}

// The E5 body must be the maker text and this write's frame count as two upper-case hex digits:
// after 3 frames it ends in "03".
void RadioSim::FinishWrite(const std::vector<uint8_t>& body) {
    writing_ = false;
    written_ = true;
    std::vector<uint8_t> expected(kMaker, kMaker + 9);
    PutHex(expected, static_cast<uint8_t>(writeFrames_), false);
    const bool ok = !writeBad_ && body == expected;
    Status("WRITTEN frames=" + std::to_string(writeFrames_) +
           " bytes=" + std::to_string(writeBytes_) + " ok=" + (ok ? "1" : "0"));
    // The image is saved only for a good write, and before the acknowledgement is queued.
    if (ok && !options_.savePath.isEmpty()) {
        GtexDatabase gtex;
        const int code =
            WriteDocumentFile(options_.savePath, memory_, kModelNumber, kFileSubNumber, gtex);
        Status(code == kFileOk ? "SAVED " + std::string(options_.savePath.toLocal8Bit())
                               : "SAVE-FAILED " + std::to_string(code));
    }
    if (Has(SimFault::NoAck)) {
        return;
    }
    // wrong-ack sends two zero bytes; otherwise one byte, 0x00 when ok and 0x01 when not.
    if (Has(SimFault::WrongAck)) {
        QueueReply(0xE6, {0x00, 0x00});
    } else {
        QueueReply(0xE6, {static_cast<uint8_t>(ok ? 0x00 : 0x01)});
    }
}
