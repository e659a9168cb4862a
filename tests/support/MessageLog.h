#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/EventBus.h"
#include "base/Messages.h"

/// Collects the messages that went over an event bus while it is registered.
struct MessageLog {
    static void Callback(void* context, const EventMessage& m) {
        auto* self = static_cast<MessageLog*>(context);
        self->types.push_back(m.type);
        if (m.type == kMsgOperationEnded) {
            self->success.push_back(m.pointer);
        }
        if (m.type == kMsgStatusText) {
            self->statusTexts.push_back(QString::fromLatin1(m.payload));
        }
    }
    bool Saw(int type) const { return std::find(types.begin(), types.end(), type) != types.end(); }

    std::vector<int> types;            ///< every message's number, in order
    std::vector<intptr_t> success;     ///< the success argument of every operation-ended message
    std::vector<QString> statusTexts;  ///< the text of every status-bar message
};
