// CommandHost, what the owners of the menu commands (printing, import, About, maintenance) need
// of the controller: the document, the dispatcher and a few controller services, without the
// controller's whole class.
#pragma once

#include <QString>

class AppControllerBase;
struct TreeOptions;
class CellDispatcher;
class DispatchContext;

/// The controller as the command owners see it. The controller implements it; an owner adds
/// its commands to the controller's command table and reaches the rest through here.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    /// The document: images, files, window, event bus, user interaction and text database.
    virtual AppControllerBase& Document() = 0;
    /// The controller as the cell-logic dispatcher sees it: the configured transceiver, the
    /// gateway marks and the undo grouping of user actions.
    virtual DispatchContext& DispatchTarget() = 0;
    virtual CellDispatcher& Dispatcher() = 0;
    /// Shows a text of ours in the status bar (in its usual colours).
    virtual void ShowStatus(const QString& text) = 0;
    /// Runs the setting checks now and marks the tree's nodes.
    virtual void RecheckSettings() = 0;
    /// Whether the transceiver's identity allows Maker Reserved mode, and whether it is on.
    virtual bool MakerModeAvailable() const = 0;
    virtual bool MakerReservedMode() const = 0;
    /// The nodes the tree shows besides its fixed ones.
    virtual TreeOptions CurrentTreeOptions() const = 0;
};
