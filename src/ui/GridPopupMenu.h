// GridPopupMenu, the right-click menu of a grid's current cell, built from the cell's menu
// script; its items' shortcuts work while the grid has the keyboard, and the shown sheet's menu
// is mirrored under the main menu's Edit item.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

class CellDispatcher;
class EventBus;
class GtexDatabase;
class QMenu;
class QWidget;
class ScriptCell;
class ScriptMenu;

/// The popup menu of a grid: one at a time, rebuilt only when the current cell names another
/// menu script. Choosing an item hands its cell (the command) to chosen.
class GridPopupMenu {
public:
    /// The grid, the database and the dispatcher are not owned and must outlive the menu.
    GridPopupMenu(QWidget& grid, GtexDatabase& database, CellDispatcher& dispatcher,
                  std::function<void(const ScriptCell&)> chosen);
    ~GridPopupMenu();
    GridPopupMenu(const GridPopupMenu&) = delete;
    GridPopupMenu& operator=(const GridPopupMenu&) = delete;

    /// Whether the menu is mirrored under the main menu's Edit item (the shown sheet's grid;
    /// not the grids of popups and maintenance windows). On by default.
    void SetMirrored(bool mirrored) { mirrored_ = mirrored; }
    bool Mirrored() const { return mirrored_; }

    /// Shows the menu of the script name (none: empty); the same name keeps the menu built.
    void Show(const QByteArray& name);
    /// Removes the menu and its shortcuts.
    void Destroy();
    /// The grid loses the keyboard to something other than the menu: the Edit item no longer
    /// mirrors this grid's menu.
    void Release();
    /// The built menu, or nullptr.
    QMenu* Menu() const { return menu_.get(); }
    bool Built() const { return builder_ != nullptr; }

private:
    QWidget& grid_;
    GtexDatabase& database_;
    CellDispatcher& dispatcher_;
    std::function<void(const ScriptCell&)> chosen_;
    EventBus* events_;
    bool mirrored_ = true;
    QByteArray name_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<ScriptMenu> builder_;
};
