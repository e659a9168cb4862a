// The named messages of the event bus (kMsg...), with their fixed numbers and what each carries.
#pragma once

#include <cstdint>

/// The messages of the event bus (EventBus). Sending delivers at once to every subscriber;
/// posting queues the message for the bus's next delivery. The numbers are fixed: windows,
/// the controller and the clone engine agree on them.
enum BusMessage : uint8_t {
    kMsgOwnerDestroyed = 1,  ///< a window is being destroyed (integer: the window)
    kMsgRefreshToolbar = 2,  ///< refresh the toolbar buttons' states
    kMsgStatusText = 4,  ///< status panel 0: pointer text colour, integer background, payload text
    kMsgOpenTraceWindow = 5,         ///< open a communication trace window
    kMsgOpenEepromWindow = 6,        ///< open an EEPROM debug window
    kMsgOpenCompareWindow = 7,       ///< open the debug compare window
    kMsgTakeCompareSnapshot = 8,     ///< copy the working image into the compare snapshot
    kMsgRefreshMenus = 9,            ///< refresh every menu item's state
    kMsgClearMirror = 10,            ///< clear the sub-items of the menu item bound to a cell logic
    kMsgMirrorPopup = 11,            ///< mirror a sheet's popup menu under a main-menu item
    kMsgCurrentCell = 12,            ///< ask the shown sheet for its current cell
    kMsgRepaintLogic = 13,           ///< repaint every cell (a sheet rebuild)
    kMsgRepaintCategory = 14,        ///< repaint the cells of one category
    kMsgRepaintCellLogic = 15,       ///< repaint the cells of one cell logic
    kMsgRepaintIndex = 16,           ///< repaint the cells of one record index (a line)
    kMsgRepaintIndexNotHigher = 17,  ///< repaint the cells of the record indices up to one
    kMsgRepaintIndexNotLower = 18,   ///< repaint the cells of the record indices from one
    kMsgNewCurrentCell = 19,         ///< the grid's cursor moved to another cell
    kMsgRefreshToolbarItems = 20,    ///< refresh a script-built toolbar's button states
    kMsgCommitEdit = 21,  ///< commit a pending cell edit (before file, print and clone commands)
    kMsgTraceLine = 22,   ///< one line of the communication trace (payload: the text)
    kMsgWarningsRecomputed = 23,  ///< the setting checks' marks were recomputed
    kMsgShowAddress = 24,         ///< an EEPROM debug window shows an image address (integer)
    kMsgTreeSelectedText = 25,    ///< ask the tree for the selected node's text
    kMsgTreeSelectByText = 26,    ///< select the tree node whose argument equals a text
    kMsgRefreshTree = 27,         ///< apply the model, option and Maker Reserved rules to the tree
    kMsgReadInformation = 28,     ///< read the transceiver's information
    kMsgShowMainWindow = 29,      ///< show, enable and focus the main window
    kMsgStoreRadioInformation = 30,     ///< store the last radio information in the settings
    kMsgAdoptModelAndDestination = 31,  ///< adopt the radio information's model and destination
    kMsgSetupReadSucceeded =
        33,                     ///< an information read succeeded while the main window was hidden
    kMsgOperationStarted = 36,  ///< a clone operation started: disable the main window
    kMsgOperationEnded = 37,    ///< a clone operation ended (pointer: 1 on success)
    kMsgProgressClosed = 38,    ///< the clone progress window closed
    kMsgSheetTitle = 39,        ///< ask the shown sheet for its title text
    kMsgSheetTitleIndex = 40,   ///< ask the shown sheet for its title index
    kMsgSheetTitleIndexCut = 41,  ///< ask a column-cut sheet for its title index
    kMsgCallSignNode = 43,        ///< a call-sign branch was added to the tree (integer, payload)
};
