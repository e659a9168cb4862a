/*
 * Turns indented script lines into menu actions and keeps their states current. Build reads
 * K_BasicCell and K_Body, and BuildLevel recurses on indentation so that deeper groups become
 * sub-menus. AddItem parses each line into a ScriptCell owned by items_ and connects the action to
 * a handler's Clicked. A click runs the cell with kKeyEnter through runner_ or the dispatcher,
 * with the current sheet cell as context, and then RefreshState queries every item with kKeyNone
 * and applies the returned state bits. Event-bus messages refresh the menu, clear mirrored items,
 * or graft another menu's popup script under an item found by cell logic.
 */
#include "ui/ScriptMenu.h"
#include "base/Messages.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "base/EventBus.h"
#include "data/CellDispatcher.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"
#include "ui/SheetGrid.h"

namespace {

// Latin-1 maps each byte to one character, so any script bytes give a string of the same length.
QString DisplayText(const QByteArray& text) {
    return QString::fromLatin1(text);
}

// Copies the current sheet cell that owner's component answers to kMsgCurrentCell, if any.
std::unique_ptr<ScriptCell> AskCurrentCell(const void* component) {
    EventBus* events = EventBus::Instance();
    if (events == nullptr) {
        return nullptr;
    }
    // Send gets the query's address; query.cell is read right after Send returns and stays nullptr
    // unless a receiver filled it, which gives no context.
    CellQuery query{component, nullptr};
    events->Send(kMsgCurrentCell, reinterpret_cast<intptr_t>(&query));
    if (query.cell == nullptr) {
        return nullptr;
    }
    // The caller gets its own copy instead of holding the sheet's pointer beyond this call.
    auto copy = std::make_unique<ScriptCell>();
    CopyCell(*copy, *query.cell);
    return copy;
}

}  // namespace

std::vector<BodyLine> ReadBody(GtexDatabase& database, QByteArrayView key) {
    const QByteArray entry = key.toByteArray() + "_Body";
    std::vector<BodyLine> lines;
    // The loop's only exit is a line that starts with '#'.
    for (int n = 0;; ++n) {
        const QByteArray line = database.GetLine(entry, n);
        if (line.startsWith('#')) {
            break;
        }
        // The level is the count of characters before the first '+': "++Copy" gives level 2 and
        // text "Copy". A line without '+' gets its whole length as its level and an empty text.
        const qsizetype plus = line.indexOf('+');
        if (plus < 0) {
            lines.push_back({static_cast<int>(line.size()), QByteArray()});
        } else {
            lines.push_back({static_cast<int>(plus), line.mid(plus + 1)});
        }
    }
    return lines;
}

ScriptMenu::ScriptMenu(QWidget* owner, QWidget* root, GtexDatabase& database, QByteArrayView key,
                       CellDispatcher* dispatcher, ClickHandler click)
    : owner_(owner),
      root_(root),
      database_(database),
      key_(key.toByteArray()),
      dispatcher_(dispatcher),
      click_(std::move(click)) {
    // The bus keys on this function and this pointer, and the destructor unregisters the same
    // pair, so messages stop before the object goes.
    if (EventBus* events = EventBus::Instance()) {
        events->Register(&ScriptMenu::OnMessage, this);
    }
}

ScriptMenu::~ScriptMenu() {
    if (EventBus* events = EventBus::Instance()) {
        events->Unregister(&ScriptMenu::OnMessage, this);
    }
    // The items go with the root's actions; the root itself belongs to the caller.
    for (Item& item : items_) {
        delete item.action;
    }
}

// Deleting the old actions also removes them from their widgets; the loop below then detaches
// whatever else the root still holds, so a second Build does not duplicate items.
void ScriptMenu::Build() {
    for (Item& item : items_) {
        delete item.action;
    }
    items_.clear();
    for (QAction* action : root_->actions()) {
        root_->removeAction(action);
    }
    // Each item's line is parsed against this basic cell, so it is kept in a member for as long as
    // the items exist.
    basicCell_ = std::make_unique<ScriptCell>();
    ParseCell(*basicCell_, database_.GetFirstLine(key_ + "_BasicCell"), database_, nullptr,
              nullptr);
    const std::vector<BodyLine> lines = ReadBody(database_, key_);
    size_t next = 0;
    // Each call consumes the first line's run together with its deeper groups and returns the
    // count, so the loop starts new runs at the root until every line is used.
    while (next < lines.size()) {
        next += BuildLevel(root_, lines, next, *basicCell_, nullptr);
    }
}

size_t ScriptMenu::BuildLevel(QWidget* parent, const std::vector<BodyLine>& lines, size_t first,
                              const ScriptCell& basic, ScriptMenu* clickThrough) {
    // Levels 0, 1, 1, 0 from first 0: item A is added, a recursive call puts both level-1 lines in
    // A's sub-menu and returns 2, then the last line adds B, and the call returns 4.
    const int level = lines[first].level;
    QAction* last = AddItem(parent, lines[first].text, basic, clickThrough);
    size_t n = first + 1;
    while (n < lines.size()) {
        if (lines[n].level > level) {
            // A deeper group belongs to the item made last: it becomes a sub-menu.
            QMenu* sub = last->menu();
            if (sub == nullptr) {
                // An existing sub-menu is reused, so with levels 0, 2, 1 both deeper lines land in
                // the same sub-menu of the level-0 item; the menu is parented to parent and is not
                // listed in items_.
                sub = new QMenu(last->text(), parent);
                last->setMenu(sub);
            }
            n += BuildLevel(sub, lines, n, basic, clickThrough);
        } else if (lines[n].level < level) {
            break;
        } else {
            last = AddItem(parent, lines[n].text, basic, clickThrough);
            ++n;
        }
    }
    // The count of lines consumed, which the caller adds to its index.
    return n - first;
}

QAction* ScriptMenu::AddItem(QWidget* parent, const QByteArray& text, const ScriptCell& basic,
                             ScriptMenu* clickThrough) {
    auto cell = std::make_unique<ScriptCell>();
    // Fields that the line leaves unset come from basic.
    ParseCell(*cell, text, database_, nullptr, &basic);
    auto* action = new QAction(DisplayText(cell->Caption()), parent);
    if (cell->Caption() == "-") {
        // A separator with a text is drawn as a section with that text beside the line.
        action->setSeparator(true);
        action->setText(QString());
    }
    if (cell->argument.has_value() && !cell->argument->isEmpty()) {
        // An unknown shortcut text gives no shortcut; "; " separates further shortcuts.
        action->setShortcuts(QKeySequence::listFromString(DisplayText(*cell->argument)));
        if (clickThrough != nullptr) {
            // A mirrored item shows its key; the key itself belongs to the sheet that owns the
            // popup (two window-wide actions on one key would block each other).
            action->setShortcutContext(Qt::WidgetShortcut);
        }
    }
    // The unique_ptr keeps the cell's address when it moves into items_, so this pointer holds
    // while the Item exists; the connection dies with the action because the action is the context
    // object.
    const ScriptCell* cellPointer = cell.get();
    // Mirrored items run through the source menu's Clicked, so that menu's click handler, runner
    // and dispatcher apply.
    ScriptMenu* handler = clickThrough != nullptr ? clickThrough : this;
    QObject::connect(action, &QAction::triggered, action,
                     [handler, cellPointer] { handler->Clicked(*cellPointer); });
    parent->addAction(action);
    items_.push_back({action, std::move(cell), handler});
    return action;
}

void ScriptMenu::Clicked(const ScriptCell& cell) {
    if (click_) {
        click_(cell);
    } else {
        // The item runs as if Enter were pressed on its cell; the request points at the stack
        // locals current and context, which live until Run returns.
        CellRequest request;
        request.cell = &cell;
        request.key = kKeyEnter;
        std::unique_ptr<ScriptCell> current = AskCurrentCell(root_);
        CellRequest context;
        if (current != nullptr) {
            context.cell = current.get();
            request.answer = &context;
        }
        Run(request, true);
    }
    // Every item is queried again after any click, since the command may have changed what is
    // checked, hidden or enabled.
    RefreshState();
}

// runner_ takes precedence over the dispatcher; false means nothing could run the request.
bool ScriptMenu::Run(CellRequest& request, bool notify) {
    if (runner_) {
        runner_(request, notify);
        return true;
    }
    if (dispatcher_ != nullptr) {
        dispatcher_->Dispatch(request, notify);
        return true;
    }
    return false;
}

const ScriptCell* ScriptMenu::CellOf(const QAction* item) const {
    for (const Item& entry : items_) {
        if (entry.action == item) {
            return entry.cell.get();
        }
    }
    return nullptr;
}

// The first match in build order wins; separators never match.
QAction* ScriptMenu::FindItemByLogic(int32_t cellLogic) const {
    for (const Item& entry : items_) {
        if (entry.cell->cellLogic == cellLogic && !entry.action->isSeparator()) {
            return entry.action;
        }
    }
    return nullptr;
}

void ScriptMenu::ClearItems(QAction* item) {
    QMenu* sub = item != nullptr ? item->menu() : nullptr;
    if (sub == nullptr) {
        return;
    }
    // Every mirrored action below the sub-menu goes, with its cell; the items of this menu's
    // own script (Undo and Redo under Edit) stay.
    std::vector<std::pair<QMenu*, QAction*>> doomed;
    // Depth-first walk with an explicit stack. An item of this menu's own script is skipped
    // together with everything under it, because its sub-menu is never pushed.
    std::vector<QMenu*> menus{sub};
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* action : menu->actions()) {
            const auto found = std::find_if(items_.begin(), items_.end(),
                                            [action](const Item& e) { return e.action == action; });
            if (found != items_.end() && found->clickThrough == this) {
                continue;
            }
            doomed.emplace_back(menu, action);
            if (action->menu() != nullptr) {
                menus.push_back(action->menu());
            }
        }
    }
    // Everything is collected first and deleted afterwards, so no menu's action list changes
    // during the walk; erase_if frees the cell together with its Item.
    for (const auto& [menu, action] : doomed) {
        // An init-capture, not the binding itself: clang before 16 cannot capture a structured
        // binding.
        std::erase_if(items_, [gone = action](const Item& entry) { return entry.action == gone; });
        menu->removeAction(action);
        delete action;
    }
}

// A call without root is the outer call: it starts at root_ and drops the cached component so the
// sheets are asked again; recursive calls pass a sub-menu and keep the cache.
void ScriptMenu::RefreshState(QWidget* root) {
    if (root == nullptr) {
        root = root_;
        lastComponent_ = nullptr;
    }
    for (QAction* action : root->actions()) {
        Query(action);
        if (action->menu() != nullptr) {
            RefreshState(action->menu());
        }
    }
}

void ScriptMenu::Query(QAction* action) {
    auto found = std::find_if(items_.begin(), items_.end(),
                              [action](const Item& entry) { return entry.action == action; });
    if (found == items_.end()) {
        return;  // an item of the window's own (Import CSV, Compare With): it keeps its state
    }
    if (found->action->isSeparator() || (dispatcher_ == nullptr && !runner_)) {
        return;
    }
    ScriptCell& cell = *found->cell;
    const void* component = found->clickThrough->root_;
    // lastContext_ caches the current cell per component and is fetched again only when the owning
    // menu changes, so a run of items from one menu asks the bus once.
    if (component != lastComponent_) {
        lastComponent_ = component;
        lastContext_ = AskCurrentCell(component);
    }
    CellRequest context;
    CellRequest request;
    request.cell = &cell;
    request.key = kKeyNone;
    if (lastContext_ != nullptr) {
        context.cell = lastContext_.get();
        request.answer = &context;
    }
    // The state bits are cleared before the query so that bits from an earlier refresh do not
    // linger.
    cell.options &= static_cast<uint8_t>(~kItemStateMask);
    Run(request, false);
    // The query's answer comes back in the request (the dispatcher sees the cell as const).
    cell.options |= static_cast<uint8_t>(request.itemState & kItemStateMask);
    if ((request.itemState & kItemCaption) != 0) {
        cell.caption = request.text;
    }
    const bool checked = (cell.options & kItemChecked) != 0;
    // Once checkable, an action stays checkable, so an item that was checked can later show as
    // unchecked.
    action->setCheckable(checked || action->isCheckable());
    action->setChecked(checked);
    action->setVisible((cell.options & kItemHidden) == 0);
    action->setEnabled((cell.options & kItemDisabled) == 0);
    // The text is compared first, so the action is left alone when the caption has not changed.
    if ((cell.options & kItemCaption) != 0 && action->text() != DisplayText(cell.Caption())) {
        action->setText(DisplayText(cell.Caption()));
    }
}

// Static entry point for the bus: context is the this pointer registered in the constructor.
void ScriptMenu::OnMessage(void* context, const EventMessage& message) {
    static_cast<ScriptMenu*>(context)->HandleMessage(message);
}

void ScriptMenu::HandleMessage(const EventMessage& message) {
    switch (message.type) {
        case kMsgRefreshMenus:
            RefreshState();
            return;
        case kMsgClearMirror:
            // For this message, pointer carries the cell logic as an integer.
            ClearItems(FindItemByLogic(static_cast<int32_t>(message.pointer)));
            return;
        case kMsgMirrorPopup: {
            // Here pointer is the source menu, integer is the cell logic of the item to extend,
            // and payload is the key of the popup script.
            auto* source = reinterpret_cast<ScriptMenu*>(message.pointer);
            QAction* item = FindItemByLogic(message.integer);
            // A menu ignores its own mirror message, and a menu without an item of that logic has
            // nothing to extend.
            if (source == nullptr || source == this || item == nullptr) {
                return;
            }
            QMenu* sub = item->menu();
            if (sub == nullptr) {
                sub = new QMenu(item->text(), root_);
                item->setMenu(sub);
            }
            auto basic = std::make_unique<ScriptCell>();
            ParseCell(*basic, database_.GetFirstLine(message.payload + "_BasicCell"), database_,
                      nullptr, nullptr);
            const std::vector<BodyLine> lines = ReadBody(database_, message.payload);
            size_t next = 0;
            while (next < lines.size()) {
                // Items built here carry source as clickThrough, so clicks and queries on them go
                // through the source menu and its root.
                next += BuildLevel(sub, lines, next, *basic, source);
            }
            // The mirrored items were parsed against basic, so mirrorBasics_ keeps it for as long
            // as the menu exists.
            mirrorBasics_.push_back(std::move(basic));
            return;
        }
        default:
            return;
    }
}
