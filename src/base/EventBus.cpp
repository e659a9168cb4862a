/*
 * Keeps subscribers in a vector where removal only sets a flag, and queued messages in a deque.
 * Send calls each live subscriber in turn; Post queues a message and starts a 10 ms timer whose
 * ticks hand the queue to Send. A depth counter delays erasing flagged entries until the outermost
 * Send returns, so callbacks may unregister or send again.
 */
#include "base/EventBus.h"

#include <algorithm>

EventBus* EventBus::instance_ = nullptr;

EventBus::EventBus() {
    // The timer runs only while messages wait: Post starts it and DeliverPosted stops it once the
    // queue is empty.
    deliveryTimer_.setInterval(10);
    QObject::connect(&deliveryTimer_, &QTimer::timeout, [this] { DeliverPosted(); });
}

void EventBus::Register(EventCallback callback, void* context) {
    for (Subscriber& s : subscribers_) {
        // A matching pair that was flagged as removed, even during a delivery, is revived instead
        // of added twice.
        if (s.callback == callback && s.context == context) {
            s.removed = false;
            return;
        }
    }
    subscribers_.push_back({callback, context, false});
}

void EventBus::Unregister(EventCallback callback, void* context) {
    for (Subscriber& s : subscribers_) {
        if (s.callback == callback && s.context == context) {
            s.removed = true;
        }
    }
    Compact();
}

size_t EventBus::SubscriberCount() const {
    return static_cast<size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                             [](const Subscriber& s) { return !s.removed; }));
}

void EventBus::Compact() {
    // Inside any Send, nested ones included, erasing would shift the indices that the running
    // loops use.
    if (deliveryDepth_ > 0) {
        return;
    }
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.removed; });
}

void EventBus::Send(const EventMessage& message) {
    ++deliveryDepth_;
    // Subscribers registered during this delivery start with the next message; indices stay
    // valid because entries are only marked, never erased, while a delivery runs.
    const size_t count = subscribers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!subscribers_[i].removed) {
            subscribers_[i].callback(subscribers_[i].context, message);
        }
    }
    --deliveryDepth_;
    Compact();
}

void EventBus::Send(uint8_t type, intptr_t pointer, int integer, QByteArray payload) {
    Send(EventMessage{type, pointer, integer, std::move(payload)});
}

void EventBus::Post(const EventMessage& message) {
    queue_.push_back(message);
    if (!deliveryTimer_.isActive()) {
        deliveryTimer_.start();
    }
}

void EventBus::Post(uint8_t type, intptr_t pointer, int integer, QByteArray payload) {
    Post(EventMessage{type, pointer, integer, std::move(payload)});
}

void EventBus::DeliverPosted() {
    // Messages posted by a subscriber during this round wait for the next one.
    size_t count = queue_.size();
    // Example: three messages are queued and one callback posts a fourth; count is 3, so the
    // fourth waits and the timer stays on.
    while (count-- > 0 && !queue_.empty()) {
        EventMessage message = std::move(queue_.front());
        queue_.pop_front();
        Send(message);
    }
    if (queue_.empty()) {
        deliveryTimer_.stop();
    }
}
