// AboutCommand, Help > About: the product text in a box whose key buffer is one of the two
// entrances to Maker Reserved mode (the command line is the other).
#pragma once

class CommandHost;
class CommandTable;

/// The About command.
class AboutCommand {
public:
    explicit AboutCommand(CommandHost& host) : host_(host) {}
    void AddTo(CommandTable& commands);
    /// Shows the About box; nothing without a window.
    void ShowAbout();

private:
    CommandHost& host_;
};
