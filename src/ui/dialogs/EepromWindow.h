// EepromWindow, the EEPROM debug window: the whole working image as an editable hex sheet.
#pragma once

#include <QDialog>
#include <memory>

#include "data/EeDebugCells.h"
#include "text/GtexDatabase.h"
#include "text/SheetEnvironment.h"
#include "ui/SheetGrid.h"

class CellDispatcher;
class QFrame;
class QPushButton;
class EventBus;
class SheetModel;
struct EventMessage;

/// The EEPROM debug window: the whole working image as a hexadecimal sheet of 16 bytes per
/// row, built from a generated script, every byte editable and shown in red where it differs
/// from the compare snapshot. "Set Comp" takes a new snapshot, "Redraw" redraws,
/// "OK" (or Escape) closes. kMsgWarningsRecomputed redraws the sheet; kMsgShowAddress moves the
/// cursor to an image address.
class EepromWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPanelBorder = 8;
    static constexpr int kBevel = 2;
    static constexpr int kButtonGap = 5;

    /// Opens a new window over owner (the main window) and shows it. environment: the
    /// configured transceiver and font size (its database is replaced by the window's own);
    /// mainGtex: the main database, for the caption and the button texts.
    static EepromWindow* Open(QWidget* owner, EventBus& bus, GtexDatabase& mainGtex,
                              const SheetEnvironment& environment, CellDispatcher& dispatcher);

    EepromWindow(QWidget* owner, EventBus& bus, GtexDatabase& mainGtex,
                 const SheetEnvironment& environment, CellDispatcher& dispatcher);
    ~EepromWindow() override;

    SheetGrid* Grid() const { return grid_.get(); }
    SheetModel* Sheet() const { return sheet_.get(); }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* SetCompButton() const { return setComp_; }
    QPushButton* RedrawButton() const { return redraw_; }

private:
    static void OnMessage(void* context, const EventMessage& message);
    void HandleMessage(const EventMessage& message);
    void Redraw();

    EventBus& bus_;
    // The generated script over the main database, its reader, the sheet and its grid: the grid
    // goes first, the script last.
    EeDebugScript script_;
    GtexDatabase reader_;
    SheetEnvironment environment_;
    std::unique_ptr<SheetModel> sheet_;
    std::unique_ptr<SheetGrid> grid_;
    QFrame* panel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* setComp_ = nullptr;
    QPushButton* redraw_ = nullptr;
};
