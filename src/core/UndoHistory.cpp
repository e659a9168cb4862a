/*
 * Keeps whole document states on undo and redo deques around boundary_, the state as of the last
 * step. Begin and End count nesting so only the outermost End records. Undo and Redo first record
 * any pending change, push current onto the opposite stack and make the returned target the new
 * boundary.
 */
#include "core/UndoHistory.h"

void UndoHistory::Push(std::deque<DocumentState>& stack, const DocumentState& state) {
    stack.push_back(state);
    // Drops from the front, the oldest step: with a limit of 200, a 201st push discards the first
    // one.
    while (static_cast<int>(stack.size()) > limit_) {
        stack.pop_front();
    }
}

void UndoHistory::Reset(const DocumentState& current) {
    undo_.clear();
    redo_.clear();
    boundary_ = current;
}

void UndoHistory::Begin(const DocumentState& current) {
    if (depth_++ == 0) {
        // What changed outside a group (a normalisation before a save) is no step of its own.
        boundary_ = current;
    }
}

bool UndoHistory::End(const DocumentState& current) {
    if (depth_ == 0 || --depth_ > 0) {
        return false;
    }
    return Record(current);
}

bool UndoHistory::Record(const DocumentState& current) {
    if (current.SameAs(boundary_)) {
        return false;
    }
    DocumentState before = boundary_;
    // The stored state takes the place of the change that leads away from it, so undoing returns
    // to where that edit was made.
    before.place = current.place;
    Push(undo_, before);
    redo_.clear();
    boundary_ = current;
    return true;
}

std::optional<DocumentState> UndoHistory::Undo(const DocumentState& current) {
    Record(current);
    if (undo_.empty()) {
        return std::nullopt;
    }
    DocumentState target = std::move(undo_.back());
    undo_.pop_back();
    DocumentState after = current;
    after.place = target.place;  // redoing makes the same change at the same place
    Push(redo_, after);
    boundary_ = target;
    return target;
}

std::optional<DocumentState> UndoHistory::Redo(const DocumentState& current) {
    Record(current);
    if (redo_.empty()) {
        return std::nullopt;
    }
    DocumentState target = std::move(redo_.back());
    redo_.pop_back();
    DocumentState before = current;
    before.place = target.place;
    Push(undo_, before);
    boundary_ = target;
    return target;
}
