#pragma once

#include <QElapsedTimer>
#include <deque>
#include <memory>
#include <vector>

#include "comm/SerialLine.h"

/// A serial device under the test's control: what arrives is queued by the test, what is
/// written is recorded, and the transmit queue reports busy for a number of polls after every
/// write. The state lives in a shared record so that the test keeps it after handing the
/// device to its owner.
struct FakeLineState {
    PortOpenError openResult = PortOpenError::None;
    bool open = false;
    std::deque<uint8_t> input;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<qint64> writeTimesMs;
    int busyPollsPerWrite = 0;
    int busyPolls = 0;
    int acceptLimit = -1;  // largest count a write takes; -1: all
    bool wroteWhileBusy = false;
    bool echo = false;  // every written byte arrives back as input
    SerialLineSettings configured;
    QElapsedTimer clock;
};

class FakeSerialLine : public SerialLine {
public:
    explicit FakeSerialLine(std::shared_ptr<FakeLineState> state) : s_(std::move(state)) {
        s_->clock.start();
    }

    PortOpenError Open(const QString&) override {
        s_->open = s_->openResult == PortOpenError::None;
        return s_->openResult;
    }
    void Close() override { s_->open = false; }
    bool IsOpen() const override { return s_->open; }
    bool SetBufferSizes(int, int) override { return true; }
    bool Purge() override { return true; }
    bool Configure(const SerialLineSettings& settings) override {
        s_->configured = settings;
        return true;
    }
    int InputWaiting() override { return static_cast<int>(s_->input.size()); }
    int OutputQueued() override {
        if (s_->busyPolls > 0) {
            --s_->busyPolls;
            return 1;
        }
        return 0;
    }
    int Read(uint8_t* buffer, int count) override {
        int n = 0;
        for (; n < count && !s_->input.empty(); ++n) {
            buffer[n] = s_->input.front();
            s_->input.pop_front();
        }
        return n;
    }
    int Write(const uint8_t* bytes, int count, int) override {
        if (s_->busyPolls > 0) {
            s_->wroteWhileBusy = true;
        }
        const int taken = s_->acceptLimit < 0 ? count : std::min(count, s_->acceptLimit);
        s_->writes.emplace_back(bytes, bytes + taken);
        s_->writeTimesMs.push_back(s_->clock.elapsed());
        s_->busyPolls = s_->busyPollsPerWrite;
        if (s_->echo) {
            s_->input.insert(s_->input.end(), bytes, bytes + taken);
        }
        return taken;
    }
    QString LastErrorText() const override { return QStringLiteral("fake"); }

private:
    std::shared_ptr<FakeLineState> s_;
};
