/*
 * Builds a stack of QToolBar rows inside a container widget from the K_BasicCell and K_Body
 * scripts, with one Button per body line, so that Action(n) and Cell(n) match line n. Each button
 * owns its parsed cell. A click runs that cell with kKeyEnter through the dispatcher unless Build
 * was given a click handler. RefreshState, called directly or on kMsgRefreshToolbarItems, queries
 * each command cell and applies its checked and disabled bits and its image.
 */
#include "ui/ScriptToolBar.h"
#include "base/Messages.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/EventBus.h"
#include "data/CellDispatcher.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"

namespace {

constexpr int kIndent = 4;

}  // namespace

ScriptToolBar::ScriptToolBar(QWidget* owner, GtexDatabase& database, QByteArrayView key,
                             const IconList* images, CellDispatcher* dispatcher)
    : owner_(owner),
      database_(database),
      key_(key.toByteArray()),
      images_(images),
      dispatcher_(dispatcher) {
    if (EventBus* events = EventBus::Instance()) {
        events->Register(&ScriptToolBar::OnMessage, this);
    }
}

ScriptToolBar::~ScriptToolBar() {
    if (EventBus* events = EventBus::Instance()) {
        events->Unregister(&ScriptToolBar::OnMessage, this);
    }
}

QWidget* ScriptToolBar::ButtonWidget(int n) const {
    // at() throws std::out_of_range for a bad n; button.row names the QToolBar that made the
    // widget for this action.
    const Button& button = buttons_.at(static_cast<size_t>(n));
    return rows_.at(static_cast<size_t>(button.row))->widgetForAction(button.action);
}

void ScriptToolBar::Build(ClickHandler click) {
    click_ = std::move(click);
    // rows_ is cleared before control_ is replaced because the rows are children of the old
    // control and are deleted with it.
    buttons_.clear();
    rows_.clear();
    control_ = std::make_unique<QWidget>(owner_);
    auto* layout = new QVBoxLayout(control_.get());
    layout->setContentsMargins(kIndent, 0, 0, 0);
    layout->setSpacing(0);

    // One button per body line up to the first '#' line.
    const QByteArray body = key_ + "_Body";
    std::vector<QByteArray> lines;
    // Lines are taken whole here; unlike ReadBody, no '+' level is split off.
    for (int n = 0;; ++n) {
        QByteArray line = database_.GetLine(body, n);
        if (line.startsWith('#')) {
            break;
        }
        lines.push_back(std::move(line));
    }
    basicCell_ = std::make_unique<ScriptCell>();
    ParseCell(*basicCell_, database_.GetFirstLine(key_ + "_BasicCell"), database_, nullptr,
              nullptr);

    const auto newRow = [&] {
        auto* row = new QToolBar(control_.get());
        row->setMovable(false);
        row->setFloatable(false);
        row->setToolButtonStyle(Qt::ToolButtonIconOnly);
        layout->addWidget(row);
        rows_.push_back(row);
        return row;
    };
    QToolBar* row = newRow();
    // Sized up front so buttons_[n] stays line n; separators and row breaks take a slot too, with
    // a widget action and no command.
    buttons_.resize(lines.size());
    for (size_t n = 0; n < lines.size(); ++n) {
        Button& button = buttons_[n];
        button.cell = std::make_unique<ScriptCell>();
        ParseCell(*button.cell, lines[n], database_, nullptr, basicCell_.get());
        const QByteArray caption = button.cell->Caption();
        // A "/" still adds a 1-pixel gap to the current row before the next row starts, so its
        // slot has an action and a row for ButtonWidget.
        if (caption == "-" || caption == "/") {
            auto* gap = new QWidget(row);
            gap->setFixedWidth(caption == "-" ? kSeparatorWidth : 1);
            button.action = row->addWidget(gap);
            button.row = static_cast<int>(rows_.size()) - 1;
            if (caption == "/") {
                row = newRow();
            }
            continue;
        }
        auto* action = new QAction(QString::fromLatin1(caption), row);
        action->setToolTip(QString::fromLatin1(caption));
        const int image = button.cell->imageIndex;
        // The index is checked at both ends; one out of range leaves the action without an icon.
        if (images_ != nullptr && image >= 0 && static_cast<size_t>(image) < images_->size()) {
            action->setIcon(QIcon((*images_)[static_cast<size_t>(image)]));
        }
        const ScriptCell* cell = button.cell.get();
        // The unique_ptr keeps the cell's address stable; the next Build deletes these actions
        // with their rows, which ends the connections before the cells go.
        QObject::connect(action, &QAction::triggered, action, [this, cell] { Clicked(*cell); });
        row->addAction(action);
        button.action = action;
        button.row = static_cast<int>(rows_.size()) - 1;
    }
}

void ScriptToolBar::Clicked(const ScriptCell& cell) {
    // A click handler wins; with neither a handler nor a dispatcher, a click does nothing.
    if (click_) {
        click_(cell);
    } else if (dispatcher_ != nullptr) {
        CellRequest request;
        request.cell = &cell;
        request.key = kKeyEnter;
        dispatcher_->Dispatch(request, true);
    }
}

void ScriptToolBar::RefreshState() {
    for (Button& button : buttons_) {
        const QByteArray caption = button.cell->Caption();
        if (caption == "-" || caption == "/") {
            continue;
        }
        // Such a button is never queried: it becomes uncheckable, and its enabled state stays as
        // it was last set.
        if (dispatcher_ == nullptr || button.cell->cellLogic == CL_None) {
            button.action->setCheckable(false);
            continue;
        }
        CellRequest request;
        request.cell = button.cell.get();
        // The state bits are cleared before the query so that an earlier answer does not linger.
        button.cell->options &= static_cast<uint8_t>(~kItemStateMask);
        dispatcher_->Dispatch(request, false);
        // The query's answer comes back in the request (the dispatcher sees the cell as const).
        button.cell->options |= static_cast<uint8_t>(request.itemState & kItemStateMask);
        const bool checked = (button.cell->options & kItemChecked) != 0;
        // Unlike ScriptMenu, checkability follows the latest answer, so a button that stops being
        // checked becomes a plain button again.
        button.action->setCheckable(checked);
        button.action->setChecked(checked);
        button.action->setEnabled((button.cell->options & kItemDisabled) == 0);
        // The image is applied again on each refresh, with the same bounds check as in Build.
        const int image = button.cell->imageIndex;
        if (images_ != nullptr && image >= 0 && static_cast<size_t>(image) < images_->size()) {
            button.action->setIcon(QIcon((*images_)[static_cast<size_t>(image)]));
        }
    }
}

void ScriptToolBar::OnMessage(void* context, const EventMessage& message) {
    // Only this message type is handled; context is the toolbar registered in the constructor.
    if (message.type == kMsgRefreshToolbarItems) {
        static_cast<ScriptToolBar*>(context)->RefreshState();
    }
}
