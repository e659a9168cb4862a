#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "base/UserInteraction.h"

/// Answers the core's questions from a script and records what was asked.
class ScriptedInteraction : public UserInteraction {
public:
    struct Asked {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
    };
    /// One file dialog that was shown.
    struct Dialog {
        bool save;
        FileDialog request;
    };

    Answer Message(const QString& caption, const QString& text, Icon icon,
                   Buttons buttons) override {
        asked.push_back({caption, text, icon, buttons});
        if (whileAsking) {
            whileAsking();
        }
        if (answers.empty()) {
            // An unexpected question is refused, unless a policy answers every question.
            return answerAll ? answerAll(asked.back()) : Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    QString OpenFileName(const FileDialog& request) override { return Choose(false, request); }
    QString SaveFileName(const FileDialog& request) override { return Choose(true, request); }

    int ChooseItem(const QString& caption, const QString& text, const QStringList& items) override {
        lists.push_back({caption, text, items});
        if (choices.empty()) {
            return -1;  // an unexpected list is cancelled
        }
        const int choice = choices.front();
        choices.pop_front();
        return choice;
    }

    void BeginBusy() override {
        ++busy;
        ++busyBegins;
    }
    void EndBusy() override { --busy; }

    /// Runs while a question is open, before it is answered (a modal window with its own
    /// event loop, as a real message box has).
    std::function<void()> whileAsking;
    std::deque<Answer> answers;
    /// Answers the questions the script has no answer for, when set.
    std::function<Answer(const Asked&)> answerAll;
    std::vector<Asked> asked;
    /// One list a person was asked to choose from.
    struct List {
        QString caption;
        QString text;
        QStringList items;
    };
    /// The indexes chosen in the lists, in order; -1 cancels.
    std::deque<int> choices;
    std::vector<List> lists;
    /// Paths chosen in the file dialogs, in order; an empty path cancels the dialog.
    std::deque<QString> paths;
    std::vector<Dialog> dialogs;
    int busy = 0;        ///< begun and not yet ended
    int busyBegins = 0;  ///< every begin so far

private:
    QString Choose(bool save, const FileDialog& request) {
        dialogs.push_back({save, request});
        if (paths.empty()) {
            return QString();  // an unexpected dialog is cancelled
        }
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};
