// ScriptMenu, which builds the menu bar and popup menus from their scripts, and the reader of
// an indented script body.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CellDispatcher;
class QAction;
class QMenu;
class QWidget;
class ScriptCell;
class GtexDatabase;
struct CellRequest;
struct EventMessage;

/// What clicking a script-built item does; the default runs the item's cell logic.
using ClickHandler = std::function<void(const ScriptCell& cell)>;

/// Lines of an indented body (menus and trees): the lines of K_Body up to the first '#' line,
/// each with its level (the characters before the first '+') and its cell text.
struct BodyLine {
    int level;
    QByteArray text;
};
std::vector<BodyLine> ReadBody(GtexDatabase& database, QByteArrayView key);

/// Builds a menu bar, a popup menu or a sub-menu from the K_BasicCell and K_Body scripts.
/// Every item owns its cell; queries of the cell logic decide whether an item is checked,
/// hidden, disabled or renamed. Listens to kMsgRefreshMenus, kMsgClearMirror and kMsgMirrorPopup.
class ScriptMenu {
public:
    /// root is a QMenuBar or a QMenu (not owned). Without a click handler an item runs its
    /// cell logic through dispatcher with kKeyEnter.
    ScriptMenu(QWidget* owner, QWidget* root, GtexDatabase& database, QByteArrayView key,
               CellDispatcher* dispatcher, ClickHandler click = {});
    ~ScriptMenu();
    ScriptMenu(const ScriptMenu&) = delete;
    ScriptMenu& operator=(const ScriptMenu&) = delete;

    /// Runs item cells through runner instead of the dispatcher (another cell-logic host).
    void SetRunner(std::function<void(CellRequest& request, bool notify)> runner) {
        runner_ = std::move(runner);
    }
    void Build();
    /// Queries the cell logics of root and everything below it and shows their states.
    void RefreshState(QWidget* root = nullptr);
    /// The item (action) whose cell has cellLogic, or nullptr.
    QAction* FindItemByLogic(int32_t cellLogic) const;
    /// Removes the sub-items of item (its sub-menu) and frees their cells.
    void ClearItems(QAction* item);
    /// The cell of an item, or nullptr.
    const ScriptCell* CellOf(const QAction* item) const;
    QWidget* Root() const { return root_; }
    const QByteArray& Key() const { return key_; }

private:
    struct Item {
        QAction* action;
        std::unique_ptr<ScriptCell> cell;
        ScriptMenu* clickThrough;  // the builder whose click handler runs (mirrored items)
    };
    static void OnMessage(void* context, const EventMessage& message);
    void HandleMessage(const EventMessage& message);
    size_t BuildLevel(QWidget* parent, const std::vector<BodyLine>& lines, size_t first,
                      const ScriptCell& basic, ScriptMenu* clickThrough);
    QAction* AddItem(QWidget* parent, const QByteArray& text, const ScriptCell& basic,
                     ScriptMenu* clickThrough);
    void Clicked(const ScriptCell& cell);
    void Query(QAction* action);
    bool Run(CellRequest& request, bool notify);

    QWidget* owner_;
    QWidget* root_;
    GtexDatabase& database_;
    QByteArray key_;
    CellDispatcher* dispatcher_;
    ClickHandler click_;
    std::function<void(CellRequest& request, bool notify)> runner_;
    std::unique_ptr<ScriptCell> basicCell_;
    std::vector<Item> items_;
    std::vector<std::unique_ptr<ScriptCell>> mirrorBasics_;
    const void* lastComponent_ = nullptr;
    std::unique_ptr<ScriptCell> lastContext_;
};
