/*
 * Builds a QTreeWidget of sheet nodes from the database's tree scripts and keeps each item paired
 * with its parsed ScriptCell in nodes_, so every lookup from an item to its cell goes through that
 * list. Build parses the base cell that AddNode and InsertBodyNode hand to ParseCell, so it runs
 * before nodes are added. Selection changes reach the handler only after a single-shot timer runs
 * out, while expand and collapse are reported at once. Error and warning marks are pictures drawn
 * over a node's icon, and change marks are item data with bold blue text. Event-bus messages let
 * other code read or set the selection, or drop the control when its owner goes.
 */
#include "ui/NavigationTree.h"
#include "base/Messages.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "base/EventBus.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"
#include "text/TreeScript.h"
#include "ui/ScriptMenu.h"

namespace {

// Item data roles on column 0: kOverlayRole holds the overlay index (-1 for none), and
// kChangedRole holds the bool that IsMarkedChanged reads.
constexpr int kOverlayRole = Qt::UserRole + 1;
constexpr int kChangedRole = Qt::UserRole + 2;
constexpr size_t kErrorImage = 5;
constexpr size_t kWarningImage = 4;

}  // namespace

NavigationTree::NavigationTree(QWidget* owner, GtexDatabase& database, QByteArrayView key,
                               const IconList* images)
    : owner_(owner), database_(database), key_(key.toByteArray()), images_(images) {
    tree_ = new QTreeWidget(owner);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The timer has no Qt parent; the unique_ptr owns it.
    selectionDelay_ = std::make_unique<QTimer>();
    selectionDelay_->setSingleShot(true);
    // The handler is optional; the interval stays 0 until SetSelectionHandler sets it.
    QObject::connect(selectionDelay_.get(), &QTimer::timeout, [this] {
        if (selectionHandler_) {
            selectionHandler_();
        }
    });
    // Every change restarts the delay, so only a selection that rests is reported.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, selectionDelay_.get(),
                     [this] { selectionDelay_->start(); });
    // The timer is only the connection context here, so expand and collapse call the handler
    // without delay.
    const auto expanded = [this] {
        if (expandHandler_) {
            expandHandler_();
        }
    };
    QObject::connect(tree_, &QTreeWidget::itemExpanded, selectionDelay_.get(), expanded);
    QObject::connect(tree_, &QTreeWidget::itemCollapsed, selectionDelay_.get(), expanded);
    // OnMessage receives this as its context; the destructor unregisters it.
    if (EventBus* events = EventBus::Instance()) {
        events->Register(&NavigationTree::OnMessage, this);
    }
}

NavigationTree::~NavigationTree() {
    if (EventBus* events = EventBus::Instance()) {
        events->Unregister(&NavigationTree::OnMessage, this);
    }
    // Destroying the timer first drops every connection that uses it as context, so signals the
    // tree emits while being deleted run none of these lambdas.
    selectionDelay_.reset();
    delete tree_;
}

void NavigationTree::SetSelectionHandler(int delayMs, std::function<void()> handler) {
    // A negative delay is clamped, e.g. -50 becomes 0, which fires on the next event-loop pass.
    selectionDelay_->setInterval(std::max(0, delayMs));
    selectionHandler_ = std::move(handler);
}

void NavigationTree::SetExpandHandler(std::function<void()> handler) {
    expandHandler_ = std::move(handler);
}

QTreeWidgetItem* NavigationTree::TopNode() const {
    // This yields nullptr both for an empty tree and once the control was dropped on
    // kMsgOwnerDestroyed.
    return tree_ != nullptr && tree_->topLevelItemCount() > 0 ? tree_->topLevelItem(0) : nullptr;
}

QList<QTreeWidgetItem*> NavigationTree::Nodes() const {
    QList<QTreeWidgetItem*> nodes;
    if (tree_ == nullptr) {
        return nodes;
    }
    // Pre-order walk: top A with children B (child C) and D gives A, B, C, D.
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* node) {
        nodes.push_back(node);
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        visit(tree_->topLevelItem(i));
    }
    return nodes;
}

int NavigationTree::AbsoluteIndex(const QTreeWidgetItem* node) const {
    // Nodes() is rebuilt on each call, so this costs a full walk.
    return static_cast<int>(Nodes().indexOf(const_cast<QTreeWidgetItem*>(node)));
}

QTreeWidgetItem* NavigationTree::InsertBodyNode(QByteArrayView key, int absoluteIndex) {
    QTreeWidgetItem* top = TopNode();
    if (top == nullptr) {
        return nullptr;
    }
    const QByteArray bodyKey = key_ + "_Body";
    QByteArray line;
    for (int n = 0;; ++n) {
        const QByteArray text = database_.GetLine(bodyKey, n);
        if (text.startsWith('#')) {
            break;
        }
        if (text.contains(key)) {
            line = text;
            break;
        }
    }
    if (line.isEmpty()) {
        return nullptr;
    }
    // A node of the same command stays where it is.
    ScriptCell probe;
    // The line is parsed as AddNode would parse it (the TreeLineCell part, or the whole line) only
    // to learn its argument.
    ParseCell(probe, TreeLineCell(line).value_or(QByteArrayView(line)), database_, nullptr,
              basicCell_.get());
    if (probe.argument.has_value() && FindNodeByArgument(*probe.argument) != nullptr) {
        return nullptr;
    }
    // The node is appended as the last child of the top node.
    QTreeWidgetItem* node = AddNode(top, line);
    // Moved in front of the node that has the index now; past the end it stays last.
    const QList<QTreeWidgetItem*> nodes = Nodes();
    // The indices include the new node. With Nodes = [top, A, B, new] and absoluteIndex 1, it
    // moves ahead of A; index 0 names the top node itself, whose parent is null, so the new node
    // becomes a top-level item ahead of it.
    if (absoluteIndex >= 0 && absoluteIndex < nodes.size() && nodes[absoluteIndex] != node) {
        QTreeWidgetItem* before = nodes[absoluteIndex];
        QTreeWidgetItem* parent = before->parent();
        // removeChild only detaches the item, which has to be free of its old parent before it is
        // inserted elsewhere.
        top->removeChild(node);
        if (parent != nullptr) {
            parent->insertChild(parent->indexOfChild(before), node);
        } else {
            tree_->insertTopLevelItem(tree_->indexOfTopLevelItem(before), node);
        }
    }
    return node;
}

void NavigationTree::RemoveNodesWithFlag(TreeOptionFlag flag) {
    // The scan restarts after every deletion, until a whole scan finds none.
    for (bool found = true; found;) {
        found = false;
        // DeleteNode also frees descendants still listed in this snapshot, so the scan cannot go
        // on after a deletion.
        for (QTreeWidgetItem* node : Nodes()) {
            const ScriptCell* cell = CellOf(node);
            if (cell != nullptr && TreeOptionFlagsOf(*cell)[flag]) {
                DeleteNode(node);
                found = true;
                break;
            }
        }
    }
}

void NavigationTree::DeleteNode(QTreeWidgetItem* node) {
    if (node == nullptr) {
        return;
    }
    // Descendants leave nodes_ first and their cells are freed; then the node's own entry goes and
    // the item is deleted.
    DeleteChildren(node);
    std::erase_if(nodes_, [node](const Node& entry) { return entry.item == node; });
    delete node;
}

void NavigationTree::Build() {
    // Clearing nodes_ frees every old cell. The fresh base cell is parsed with no base of its own,
    // and its font becomes the font of the whole control.
    tree_->clear();
    nodes_.clear();
    basicCell_ = std::make_unique<ScriptCell>();
    ParseCell(*basicCell_, database_.GetFirstLine(key_ + "_BasicCell"), database_, nullptr,
              nullptr);
    if (const ScriptFont* font = basicCell_->EffectiveFont()) {
        tree_->setFont(font->ToQFont());
    }
    const std::vector<BodyLine> lines = ReadBody(database_, key_);
    std::vector<QByteArray> texts;
    std::vector<int> levels;
    for (const BodyLine& line : lines) {
        texts.push_back(line.text);
        levels.push_back(line.level);
    }
    size_t next = 0;
    while (next < texts.size()) {
        next += BuildLevel(nullptr, texts, levels, next);
    }
    if (tree_->topLevelItemCount() > 0) {
        tree_->topLevelItem(0)->setExpanded(true);
    }
}

size_t NavigationTree::BuildLevel(QTreeWidgetItem* parent, const std::vector<QByteArray>& texts,
                                  const std::vector<int>& levels, size_t first) {
    const int level = levels[first];
    QTreeWidgetItem* last = AddNode(parent, texts[first]);
    size_t n = first + 1;
    while (n < texts.size()) {
        if (levels[n] > level) {
            n += BuildLevel(last, texts, levels, n);
        } else if (levels[n] < level) {
            break;
        } else {
            last = AddNode(parent, texts[n]);
            ++n;
        }
    }
    return n - first;
}

QTreeWidgetItem* NavigationTree::AddNode(QTreeWidgetItem* parent, QByteArrayView line) {
    auto cell = std::make_unique<ScriptCell>();
    // A line of a body may still carry its indentation and '+'.
    QByteArrayView text = line;
    // Because the trimmed line starts with '+', the first '+' is the leading one. For example, "
    // +Sheet" becomes "Sheet".
    if (const qsizetype plus = text.indexOf('+'); plus >= 0 && line.trimmed().startsWith('+')) {
        text = text.sliced(plus + 1);
    }
    ParseCell(*cell, text, database_, nullptr, basicCell_.get());
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    // The caption bytes are read as Latin-1.
    item->setText(0, QString::fromLatin1(cell->Caption()));
    item->setData(0, kOverlayRole, -1);
    // The entry has to be in nodes_ before SetOverlay, which finds the cell through CellOf to draw
    // the plain icon.
    nodes_.push_back({item, std::move(cell)});
    SetOverlay(item, -1);
    return item;
}

void NavigationTree::DeleteChildren(QTreeWidgetItem* node) {
    if (node == nullptr) {
        return;
    }
    // All descendants are gathered before takeChildren deletes them, so their entries, and with
    // them their cells, can be removed. The node itself stays.
    std::vector<QTreeWidgetItem*> gone;
    std::vector<QTreeWidgetItem*> stack{node};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        for (int i = 0; i < item->childCount(); ++i) {
            gone.push_back(item->child(i));
            stack.push_back(item->child(i));
        }
    }
    qDeleteAll(node->takeChildren());
    std::erase_if(nodes_, [&gone](const Node& entry) {
        return std::find(gone.begin(), gone.end(), entry.item) != gone.end();
    });
}

const ScriptCell* NavigationTree::CellOf(const QTreeWidgetItem* node) const {
    // A linear search; items not made by AddNode give nullptr.
    for (const Node& entry : nodes_) {
        if (entry.item == node) {
            return entry.cell.get();
        }
    }
    return nullptr;
}

const ScriptCell* NavigationTree::SelectedCell() const {
    return tree_ != nullptr ? CellOf(tree_->currentItem()) : nullptr;
}

QTreeWidgetItem* NavigationTree::FindNodeByArgument(QByteArrayView text) const {
    // nodes_ is in creation order, not display order, and the argument must match the text
    // exactly.
    for (const Node& entry : nodes_) {
        if (entry.cell->argument.has_value() && *entry.cell->argument == text) {
            return entry.item;
        }
    }
    return nullptr;
}

int NavigationTree::OverlayOf(const QTreeWidgetItem* node) const {
    return node->data(0, kOverlayRole).toInt();
}

void NavigationTree::SetOverlay(QTreeWidgetItem* node, int overlay) {
    // The overlay is stored first, so OverlayOf reports it even when no icon can be drawn.
    node->setData(0, kOverlayRole, overlay);
    const ScriptCell* cell = CellOf(node);
    if (images_ == nullptr || cell == nullptr || cell->imageIndex < 0 ||
        static_cast<size_t>(cell->imageIndex) >= images_->size()) {
        return;
    }
    QPixmap image = (*images_)[static_cast<size_t>(cell->imageIndex)];
    // Any overlay other than kOverlayError draws the warning picture; -1 leaves the plain image.
    // Painting touches only this copy, because QPixmap detaches from the shared image in the list.
    const size_t mark = overlay == kOverlayError ? kErrorImage : kWarningImage;
    if (overlay >= 0 && mark < images_->size()) {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, (*images_)[mark]);
    }
    node->setIcon(0, QIcon(image));
}

void NavigationTree::ClearMarks(QTreeWidgetItem* node, bool recursive) {
    if (node == nullptr) {
        return;
    }
    // Nodes already at -1 are skipped.
    if (OverlayOf(node) != -1) {
        SetOverlay(node, -1);
    }
    if (recursive) {
        for (int i = 0; i < node->childCount(); ++i) {
            ClearMarks(node->child(i), true);
        }
    }
}

int NavigationTree::MarkNodes(QTreeWidgetItem* node, const QList<QByteArray>& texts,
                              Overlay overlay) {
    if (node == nullptr) {
        return 0;
    }
    int count = 0;
    // Post-order, and marks are only added, so nodes not hit keep any overlay they had. A
    // collapsed P whose child is listed: the child counts 1, and P is marked and returns 2. If P
    // is expanded, it returns 1 and stays unmarked, but the count still lifts collapsed ancestors
    // higher up.
    for (int i = 0; i < node->childCount(); ++i) {
        count += MarkNodes(node->child(i), texts, overlay);
    }
    const ScriptCell* cell = CellOf(node);
    const bool listed =
        cell != nullptr && cell->argument.has_value() && texts.contains(*cell->argument);
    if (listed || (!node->isExpanded() && count > 0)) {
        SetOverlay(node, overlay);
        ++count;
    }
    return count;
}

void NavigationTree::MarkChangedNodes(const QList<QByteArray>& sheets) {
    if (tree_ == nullptr) {
        return;
    }
    // Children first: a collapsed node shows the mark of a child it hides.
    const std::function<bool(QTreeWidgetItem*)> mark = [&](QTreeWidgetItem* node) {
        bool below = false;
        for (int i = 0; i < node->childCount(); ++i) {
            // mark is called before the ||, so every child is visited even when an earlier one was
            // marked.
            below = mark(node->child(i)) || below;
        }
        const ScriptCell* cell = CellOf(node);
        const bool listed =
            cell != nullptr && cell->argument.has_value() && sheets.contains(*cell->argument);
        const bool changed = listed || (below && !node->isExpanded());
        // Each node is rewritten, true or false, so marks from an earlier comparison are cleared.
        node->setData(0, kChangedRole, changed);
        QFont font = node->font(0);
        font.setBold(changed);
        node->setFont(0, font);
        node->setForeground(0, changed ? QBrush(QColor(0x00, 0x5A, 0xD2)) : QBrush());
        node->setToolTip(0,
                         changed ? QStringLiteral("Holds changes of the comparison") : QString());
        // An expanded node still passes its children's changes up to collapsed ancestors.
        return listed || below;
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        mark(tree_->topLevelItem(i));
    }
}

bool NavigationTree::IsMarkedChanged(const QTreeWidgetItem* node) {
    return node != nullptr && node->data(0, kChangedRole).toBool();
}

void NavigationTree::OnMessage(void* context, const EventMessage& message) {
    // The static function relays to the instance that was registered as context.
    static_cast<NavigationTree*>(context)->HandleMessage(message);
}

void NavigationTree::HandleMessage(const EventMessage& message) {
    switch (message.type) {
        case kMsgOwnerDestroyed:
            // The control goes with its owner; the builder stays valid for whoever holds it.
            if (reinterpret_cast<QWidget*>(message.pointer) == owner_ && tree_ != nullptr) {
                delete tree_;
                tree_ = nullptr;
                nodes_.clear();
            }
            return;
        case kMsgTreeSelectedText:
            if (auto* answer = reinterpret_cast<QByteArray*>(message.pointer);
                answer != nullptr && tree_ != nullptr && tree_->currentItem() != nullptr) {
                *answer = tree_->currentItem()->text(0).toLatin1();
            }
            return;
        case kMsgTreeSelectByText:
            if (QTreeWidgetItem* node = FindNodeByArgument(message.payload)) {
                // Setting the current item restarts the selection delay, so the selection handler
                // runs as it does after a click.
                tree_->setCurrentItem(node);
            }
            return;
        default:
            return;
    }
}
