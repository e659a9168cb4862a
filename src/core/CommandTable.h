// CommandTable: the commands of menus, toolbar and tree by cell logic, each an action and a
// state query.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "data/CellRequest.h"

/// The commands of the menus, the toolbar and the tree, by cell logic: what choosing an item
/// does (its action, on Enter) and the state the item shows (its query, on a request without a
/// key). Each owner adds its own commands; the dispatcher reaches them through the controller.
class CommandTable {
public:
    using Action = std::function<void(CellRequest&)>;
    using Query = std::function<void(CellRequest&)>;

    /// Adds the command of logic. Without a query its items are shown, enabled and unchecked.
    void Add(int32_t logic, Action action, Query query = {});
    bool Contains(int32_t logic) const { return entries_.count(logic) != 0; }
    /// Answers a query or runs the action of request.logic; false when no command has that
    /// logic, or for a key other than none and Enter.
    bool Run(CellRequest& request) const;

    /// A query's answer: the item is checked when checked is true.
    static void CheckedWhen(CellRequest& request, bool checked);

private:
    struct Entry {
        Action action;
        Query query;
    };
    std::unordered_map<int32_t, Entry> entries_;
};
