#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "core/PortSetup.h"

/// Answers the controller's port dialogs from a script and records what was asked.
class ScriptedPortDialogs : public PortDialogOpener {
public:
    void ShowInitialSetup(AppController&) override { ++setupsShown; }
    std::optional<PortChoice> AskComPort(const PortChoice& current) override {
        asked.push_back(current);
        if (answers.empty()) {
            return std::nullopt;  // an unexpected dialog is cancelled
        }
        std::optional<PortChoice> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    /// The COM Port dialog's answers in order; nothing cancels it.
    std::deque<std::optional<PortChoice>> answers;
    std::vector<PortChoice> asked;  ///< what each COM Port dialog opened with
    int setupsShown = 0;
};
