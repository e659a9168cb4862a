#pragma once

#include <QByteArray>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <vector>

/// One message of the application-wide event manager.
struct cmcEvAns {
    uint8_t type = 0;      // message number
    intptr_t pointer = 0;  // pointer-sized argument (a colour, an object, a code)
    int integer = 0;       // integer argument
    QByteArray payload;    // optional bytes, copied by the manager
};

/// A subscriber: a callback with the context it was registered with.
using cmcEvCallback = void (*)(void* context, const cmcEvAns& message);

/// The application-wide dispatcher of numbered messages. Sending delivers at once to every
/// subscriber; posting queues the message for the 10 ms delivery task. Everything runs on the
/// user-interface thread.
class cmcEvMan {
public:
    cmcEvMan();
    cmcEvMan(const cmcEvMan&) = delete;
    cmcEvMan& operator=(const cmcEvMan&) = delete;

    /// Registers callback with context; registering the same pair again replaces the earlier
    /// registration (no second delivery).
    void Register(cmcEvCallback callback, void* context);
    /// Marks the registration; it receives nothing more and is removed once no delivery is
    /// under way, so a subscriber may unregister from inside its own callback.
    void Unregister(cmcEvCallback callback, void* context);

    void Send(const cmcEvAns& message);
    void Send(uint8_t type, intptr_t pointer = 0, int integer = 0, QByteArray payload = {});
    void Post(const cmcEvAns& message);
    void Post(uint8_t type, intptr_t pointer = 0, int integer = 0, QByteArray payload = {});

    /// Delivers the messages queued so far (what the delivery task does every 10 ms).
    void DeliverPosted();
    size_t PendingCount() const { return queue_.size(); }
    size_t SubscriberCount() const;

    /// The application's one manager, set by the start-up code (nullptr outside a program run).
    static cmcEvMan* Instance() { return instance_; }
    static void SetInstance(cmcEvMan* manager) { instance_ = manager; }

private:
    struct Subscriber {
        cmcEvCallback callback;
        void* context;
        bool removed;
    };
    void Compact();

    std::vector<Subscriber> subscribers_;
    std::deque<cmcEvAns> queue_;
    int deliveryDepth_ = 0;
    QTimer deliveryTimer_;
    static cmcEvMan* instance_;
};
