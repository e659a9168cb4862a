// The navigation tree's script lines: the cell text of a line, and the option flags that make a
// node come and go with the transceiver's option units and Maker Reserved mode.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class GtexDatabase;
class ScriptCell;

/// The flag (FlagN=1 in its cell) of a tree node that is shown only with an option.
enum TreeOptionFlag : int {
    kTreeFlagMakerReserved = 0,  ///< the Maker Reserved sheet
    kTreeFlagPagerMemory = 1,    ///< the pager memory, with the DTMF decoder
    kTreeFlagCallSigns = 2,      ///< the call-sign sheets and the TX message, with digital voice
};
constexpr int kTreeOptionFlagCount = 3;

/// Which option flags a tree node carries, indexed by TreeOptionFlag.
using TreeOptionFlags = std::array<bool, kTreeOptionFlagCount>;
TreeOptionFlags TreeOptionFlagsOf(const ScriptCell& cell);

/// The cell text of a tree body line: what follows its first '+' (the characters before it
/// give the level); nothing for a line without one.
std::optional<QByteArrayView> TreeLineCell(QByteArrayView line);

/// What decides which nodes the navigation tree shows besides those it always has.
struct TreeOptions {
    int optionCode = 0;  ///< the option unit code, as in TransceiverSetup
    bool digital = false;
    bool makerReserved = false;  ///< Maker Reserved mode is on

    bool operator==(const TreeOptions&) const = default;

    /// True when the nodes carrying flag are shown.
    bool Shows(TreeOptionFlag flag) const;
    /// True when a node carrying flags is shown: every option it needs is there.
    bool ShowsNode(const TreeOptionFlags& flags) const;
};

/// A node of the main navigation tree as its script describes it.
struct TreeNode {
    QByteArray caption;  ///< trimmed
    QByteArray call;     ///< the sheet call; empty for a node without a sheet
    TreeOptionFlags flags{};
    int level = 0;  ///< 0 for the top node, 1 for its children, and so on
};
/// The nodes of the main tree ("GI_Tree_Main_Body") in tree order, hidden ones included.
std::vector<TreeNode> ReadTreeNodes(GtexDatabase& database);
/// Where the tree shows node `index`: its caption after those of the nodes above it, without
/// the top node, joined by " / " ("Memory CH / 0 - 199").
QString TreeNodePath(const std::vector<TreeNode>& nodes, std::size_t index);
