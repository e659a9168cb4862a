// ScriptToolBar, which builds a toolbar from its script and keeps its buttons' states current.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/ScriptMenu.h"
#include "ui/SheetGrid.h"

class QAction;
class QToolBar;
class QWidget;
class ScriptCell;
class GtexDatabase;
struct EventMessage;

/// Builds a toolbar from the K_BasicCell and K_Body scripts: one button per line, "-" an
/// 8-pixel separator, "/" the start of a new row. kMsgRefreshToolbarItems refreshes the button
/// states.
class ScriptToolBar {
public:
    static constexpr int kSeparatorWidth = 8;

    ScriptToolBar(QWidget* owner, GtexDatabase& database, QByteArrayView key,
                  const IconList* images, CellDispatcher* dispatcher);
    ~ScriptToolBar();
    ScriptToolBar(const ScriptToolBar&) = delete;
    ScriptToolBar& operator=(const ScriptToolBar&) = delete;

    void Build(ClickHandler click = {});
    void RefreshState();

    /// The toolbar control: a widget holding one QToolBar per row.
    QWidget* Control() const { return control_.get(); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    QToolBar* Row(int n) const { return rows_.at(static_cast<size_t>(n)); }
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    /// The action of script line n and the widget that shows it.
    QAction* Action(int n) const { return buttons_.at(static_cast<size_t>(n)).action; }
    QWidget* ButtonWidget(int n) const;
    const ScriptCell& Cell(int n) const { return *buttons_.at(static_cast<size_t>(n)).cell; }

private:
    struct Button {
        std::unique_ptr<ScriptCell> cell;
        QAction* action = nullptr;
        int row = 0;
    };
    static void OnMessage(void* context, const EventMessage& message);
    void Clicked(const ScriptCell& cell);

    QWidget* owner_;
    GtexDatabase& database_;
    QByteArray key_;
    const IconList* images_;
    CellDispatcher* dispatcher_;
    std::unique_ptr<QWidget> control_;
    std::vector<QToolBar*> rows_;
    std::unique_ptr<ScriptCell> basicCell_;
    std::vector<Button> buttons_;
    ClickHandler click_;
};
