#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "core/indPortSetup.h"

/// Answers the controller's port dialogs from a script and records what was asked.
class ScriptedPortDialogs : public indPortDialogs {
public:
    void ShowInitialSetup(indMain&) override { ++setupsShown; }
    std::optional<indPortChoice> AskComPort(const indPortChoice& current) override {
        asked.push_back(current);
        if (answers.empty()) {
            return std::nullopt;  // an unexpected dialog is cancelled
        }
        std::optional<indPortChoice> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    /// The COM Port dialog's answers in order; nothing cancels it.
    std::deque<std::optional<indPortChoice>> answers;
    std::vector<indPortChoice> asked;  ///< what each COM Port dialog opened with
    int setupsShown = 0;
};
