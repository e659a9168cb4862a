// MaintenanceCommands, the maker's maintenance commands: the compare window, the two
// corrections of the working image (bound to no menu), and the trace and EEPROM windows.
#pragma once

class CommandHost;
class CommandTable;

/// Adds the maintenance commands; the trace and EEPROM windows' items exist only while Maker
/// Reserved mode is on.
class MaintenanceCommands {
public:
    explicit MaintenanceCommands(CommandHost& host) : host_(host) {}
    void AddTo(CommandTable& commands);

private:
    CommandHost& host_;
};
