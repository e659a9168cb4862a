/*
 * Keeps at most one QMenu with its ScriptMenu builder for a grid, keyed by the script's name. Show
 * keeps a menu already built for the same name. Otherwise it destroys the old one, builds the new
 * one, adds its actions to the grid and, when mirrored, posts the builder on the event bus for the
 * Edit item. Each change ends with kMsgRefreshMenus. Destroy takes the actions off the grid before
 * freeing them, and Release also clears the mirror.
 */
#include "ui/GridPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "base/EventBus.h"
#include "base/Messages.h"
#include "text/NameTable.h"
#include "ui/ScriptMenu.h"

GridPopupMenu::GridPopupMenu(QWidget& grid, GtexDatabase& database, CellDispatcher& dispatcher,
                             std::function<void(const ScriptCell&)> chosen)
    : grid_(grid),
      database_(database),
      dispatcher_(dispatcher),
      chosen_(std::move(chosen)),
      events_(EventBus::Instance()) {}

GridPopupMenu::~GridPopupMenu() {
    // The Edit menu must not keep items whose builder goes with this menu.
    if (events_ != nullptr && mirrored_ && builder_ != nullptr) {
        // The builder's address was posted in kMsgMirrorPopup, so the mirror is cleared before the
        // builder goes.
        events_->Send(kMsgClearMirror, CL_Menu_Edit_Top);
    }
}

void GridPopupMenu::Show(const QByteArray& name) {
    if (builder_ != nullptr && name == name_) {
        if (events_ != nullptr) {
            events_->Send(kMsgRefreshMenus);
        }
        return;
    }
    Destroy();
    name_ = name;
    // The mirror is cleared even for an empty name, so the Edit item stops showing the previous
    // menu.
    if (events_ != nullptr && mirrored_) {
        events_->Send(kMsgClearMirror, CL_Menu_Edit_Top);
    }
    if (!name.isEmpty()) {
        menu_ = std::make_unique<QMenu>(&grid_);
        builder_ = std::make_unique<ScriptMenu>(grid_.window(), menu_.get(), database_, name,
                                                &dispatcher_, chosen_);
        builder_->Build();
        // The shortcuts of the popup items work while the grid has the focus.
        for (QAction* action : menu_->actions()) {
            // Added to the grid, the actions' shortcuts work; the context limits them to the grid
            // and its children.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            grid_.addAction(action);
        }
        if (events_ != nullptr && mirrored_) {
            events_->Send(kMsgMirrorPopup, reinterpret_cast<intptr_t>(builder_.get()),
                          CL_Menu_Edit_Top, name);
        }
    }
    if (events_ != nullptr) {
        events_->Send(kMsgRefreshMenus);
    }
}

void GridPopupMenu::Destroy() {
    if (menu_ != nullptr) {
        for (QAction* action : menu_->actions()) {
            grid_.removeAction(action);
        }
    }
    // The builder is released before the menu it was given.
    builder_.reset();
    menu_.reset();
    name_.clear();
}

void GridPopupMenu::Release() {
    Destroy();
    if (events_ != nullptr && mirrored_) {
        events_->Send(kMsgClearMirror, CL_Menu_Edit_Top);
        events_->Send(kMsgRefreshMenus);
    }
}
