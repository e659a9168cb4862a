// NavigationTree, the tree of sheets in the main window's left panel, built from its script,
// with error and warning marks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "text/TreeScript.h"
#include "ui/SheetGrid.h"

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ScriptCell;
class GtexDatabase;
struct EventMessage;

/// Builds the navigation tree from the K_BasicCell and K_Body scripts: each node owns its
/// cell, whose argument is the sheet call. Error and warning marks are overlay images.
/// Answers kMsgTreeSelectedText (the selected node's text, into the QByteArray the pointer names)
/// and selects on kMsgTreeSelectByText; gives up its control when its owner window announces its
/// end (kMsgOwnerDestroyed).
class NavigationTree {
public:
    /// Overlays: 0 the error mark (image 5), 1 the warning mark (image 4).
    enum Overlay { kOverlayError = 0, kOverlayWarning = 1 };

    NavigationTree(QWidget* owner, GtexDatabase& database, QByteArrayView key,
                   const IconList* images);
    ~NavigationTree();
    NavigationTree(const NavigationTree&) = delete;
    NavigationTree& operator=(const NavigationTree&) = delete;

    void Build();
    /// Adds a node for one body line under parent (top level when nullptr).
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, QByteArrayView line);
    void DeleteChildren(QTreeWidgetItem* node);
    /// Deletes a node with its children.
    void DeleteNode(QTreeWidgetItem* node);

    /// Reports a selection change once the selection has rested delayMs milliseconds.
    void SetSelectionHandler(int delayMs, std::function<void()> handler);
    /// Called after a node was expanded or collapsed.
    void SetExpandHandler(std::function<void()> handler);

    /// The first node (the top node), or nullptr.
    QTreeWidgetItem* TopNode() const;
    /// Every node in display order (parents before their children), collapsed ones included.
    QList<QTreeWidgetItem*> Nodes() const;
    /// The node's position in Nodes(), or -1.
    int AbsoluteIndex(const QTreeWidgetItem* node) const;
    /// Adds the node of the first body line containing key (lines up to the first "#" line),
    /// under the top node before the node now at absoluteIndex (at the end when there is none).
    /// Nothing is added when a node with the same argument exists or no line has the key.
    /// Returns the new node, or nullptr.
    QTreeWidgetItem* InsertBodyNode(QByteArrayView key, int absoluteIndex);
    /// Deletes every node that carries flag, with its children.
    void RemoveNodesWithFlag(TreeOptionFlag flag);
    const ScriptCell* SelectedCell() const;
    const ScriptCell* CellOf(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* FindNodeByArgument(QByteArrayView text) const;
    void ClearMarks(QTreeWidgetItem* node, bool recursive = true);
    /// Gives the overlay to every node below node whose argument is in texts, and to
    /// collapsed nodes with a marked descendant; returns the number of marked nodes.
    int MarkNodes(QTreeWidgetItem* node, const QList<QByteArray>& texts, Overlay overlay);
    /// Shows the nodes whose argument is in sheets, and collapsed nodes above them, as holding
    /// changes of a comparison (bold, in blue); every other node plain.
    void MarkChangedNodes(const QList<QByteArray>& sheets);
    /// True when the node shows the change mark.
    static bool IsMarkedChanged(const QTreeWidgetItem* node);
    /// The overlay of a node, or -1.
    int OverlayOf(const QTreeWidgetItem* node) const;
    QTreeWidget* Control() const { return tree_; }

private:
    struct Node {
        QTreeWidgetItem* item;
        std::unique_ptr<ScriptCell> cell;
    };
    static void OnMessage(void* context, const EventMessage& message);
    void HandleMessage(const EventMessage& message);
    size_t BuildLevel(QTreeWidgetItem* parent, const std::vector<QByteArray>& texts,
                      const std::vector<int>& levels, size_t first);
    void SetOverlay(QTreeWidgetItem* node, int overlay);

    QWidget* owner_;
    GtexDatabase& database_;
    QByteArray key_;
    const IconList* images_;
    QTreeWidget* tree_ = nullptr;  // child of the owner
    std::unique_ptr<QTimer> selectionDelay_;
    std::function<void()> selectionHandler_;
    std::function<void()> expandHandler_;
    std::unique_ptr<ScriptCell> basicCell_;
    std::vector<Node> nodes_;
};
