#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "app/UserInteraction.h"

/// Answers the core's questions from a script and records what was asked.
class ScriptedInteraction : public UserInteraction {
public:
    struct Asked {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
    };

    Answer Message(const QString& caption, const QString& text, Icon icon,
                   Buttons buttons) override {
        asked.push_back({caption, text, icon, buttons});
        if (answers.empty()) {
            return Answer::Cancel;  // an unexpected question is refused
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::deque<Answer> answers;
    std::vector<Asked> asked;
};
