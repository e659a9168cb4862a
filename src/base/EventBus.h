// The event bus: numbered messages sent at once to every subscriber or posted for the 10 ms
// delivery task.
#pragma once

#include <QByteArray>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <vector>

/// One message of the application-wide event manager.
struct EventMessage {
    uint8_t type = 0;      // message number
    intptr_t pointer = 0;  // pointer-sized argument (a colour, an object, a code)
    int integer = 0;       // integer argument
    QByteArray payload;    // optional bytes, copied by the manager
};

/// A subscriber: a callback with the context it was registered with.
using EventCallback = void (*)(void* context, const EventMessage& message);

/// The application-wide dispatcher of numbered messages. Sending delivers at once to every
/// subscriber; posting queues the message for the 10 ms delivery task. Everything runs on the
/// user-interface thread.
class EventBus {
public:
    EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    /// Registers callback with context; registering the same pair again replaces the earlier
    /// registration (no second delivery).
    void Register(EventCallback callback, void* context);
    /// Marks the registration; it receives nothing more and is removed once no delivery is
    /// under way, so a subscriber may unregister from inside its own callback.
    void Unregister(EventCallback callback, void* context);

    void Send(const EventMessage& message);
    void Send(uint8_t type, intptr_t pointer = 0, int integer = 0, QByteArray payload = {});
    void Post(const EventMessage& message);
    void Post(uint8_t type, intptr_t pointer = 0, int integer = 0, QByteArray payload = {});

    /// Delivers the messages queued so far (what the delivery task does every 10 ms).
    void DeliverPosted();
    size_t PendingCount() const { return queue_.size(); }
    size_t SubscriberCount() const;

    /// The application's one manager, set by the start-up code (nullptr outside a program run).
    static EventBus* Instance() { return instance_; }
    static void SetInstance(EventBus* manager) { instance_ = manager; }

private:
    struct Subscriber {
        EventCallback callback;
        void* context;
        bool removed;
    };
    void Compact();

    std::vector<Subscriber> subscribers_;
    std::deque<EventMessage> queue_;
    int deliveryDepth_ = 0;
    QTimer deliveryTimer_;
    static EventBus* instance_;
};
