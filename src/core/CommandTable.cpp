/*
 * Maps each cell logic to an action and an optional query; Run answers a request without a key
 * with the query and Enter with the action.
 */
#include "core/CommandTable.h"

#include <utility>

// Adding a logic that is already present replaces its entry.
void CommandTable::Add(int32_t logic, Action action, Query query) {
    entries_[logic] = Entry{std::move(action), std::move(query)};
}

bool CommandTable::Run(CellRequest& request) const {
    const auto found = entries_.find(request.logic);
    if (found == entries_.end()) {
        return false;
    }
    const Entry& entry = found->second;
    // The request is claimed even without a query, and the item state is left as it came.
    if (request.key == kKeyNone) {
        if (entry.query) {
            entry.query(request);
        }
        return true;
    }
    if (request.key != kKeyEnter) {
        return false;
    }
    if (entry.action) {
        entry.action(request);
    }
    return true;
}

// Only sets the checked bit, never clears it, so the state must arrive unchecked.
void CommandTable::CheckedWhen(CellRequest& request, bool checked) {
    if (checked) {
        request.itemState |= kItemChecked;
    }
}
