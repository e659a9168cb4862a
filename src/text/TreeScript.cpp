/*
 * Reads the main navigation tree from the script database and decides which of its nodes are
 * shown. ReadTreeNodes parses the basic cell first and uses it as the base of every body line's
 * cell, keeping each node's caption, sheet call, option flags and '+' level.
 * TreeOptions::ShowsNode tests a node's flags one by one through Shows, and TreeNodePath walks
 * back from a node to build its display path.
 */
#include "text/TreeScript.h"

#include <QStringList>

#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ScriptText.h"
#include "text/TransceiverSetup.h"

TreeOptionFlags TreeOptionFlagsOf(const ScriptCell& cell) {
    TreeOptionFlags flags{};
    for (int flag = 0; flag < kTreeOptionFlagCount; ++flag) {
        flags[flag] = cell.HasFlag(flag);
    }
    return flags;
}

std::optional<QByteArrayView> TreeLineCell(QByteArrayView line) {
    return TextAfterFirst(line, '+');
}

bool TreeOptions::Shows(TreeOptionFlag flag) const {
    switch (flag) {
        case kTreeFlagMakerReserved:
            return makerReserved;
        case kTreeFlagPagerMemory:
            return HasDtmfDecoder(optionCode);
        case kTreeFlagCallSigns:
            return HasDigitalVoice(optionCode, digital);
    }
    return false;
}

bool TreeOptions::ShowsNode(const TreeOptionFlags& flags) const {
    for (int flag = 0; flag < kTreeOptionFlagCount; ++flag) {
        // A node that carries no flags passes every test, so it is always shown.
        if (flags[flag] && !Shows(static_cast<TreeOptionFlag>(flag))) {
            return false;
        }
    }
    return true;
}

std::vector<TreeNode> ReadTreeNodes(GtexDatabase& database) {
    ScriptCell basic;
    ParseCell(basic, database.GetFirstLine("GI_Tree_Main_BasicCell"), database, nullptr, nullptr);
    std::vector<TreeNode> nodes;
    // The loop ends only at a line starting with '#'. A line without a '+' gives no node.
    for (int n = 0;; ++n) {
        const QByteArray line = database.GetLine("GI_Tree_Main_Body", n);
        if (line.startsWith('#')) {
            break;
        }
        const std::optional<QByteArrayView> cellText = TreeLineCell(line);
        if (!cellText.has_value()) {
            continue;
        }
        ScriptCell cell;
        ParseCell(cell, *cellText, database, nullptr, &basic);
        TreeNode node;
        node.caption = cell.Caption().trimmed();
        if (cell.cellLogic == CallSheet) {
            node.call = cell.argument.value_or(QByteArray());
        }
        node.flags = TreeOptionFlagsOf(cell);
        // The level is the offset of the first '+', which TreeLineCell has just found. For
        // example, " +Memory" is level 1.
        node.level = static_cast<int>(line.indexOf('+'));
        nodes.push_back(node);
    }
    return nodes;
}

QString TreeNodePath(const std::vector<TreeNode>& nodes, std::size_t index) {
    QStringList path;
    int level = nodes[index].level + 1;
    // Walks from the node back to the first one. Each node whose level is below the last one taken
    // is an ancestor. With levels 0, 1, 2, the path of node 2 takes nodes 2 and 1, and drops node
    // 0 because it is level 0.
    for (std::size_t n = index + 1; n-- > 0;) {
        if (nodes[n].level < level) {
            level = nodes[n].level;
            if (level > 0) {
                path.prepend(QString::fromLatin1(nodes[n].caption));
            }
        }
    }
    return path.join(QStringLiteral(" / "));
}
