// Undo and redo: DocumentState (image, model, gateway marks), the place of a change, and
// UndoHistory, the stacks that group changes into steps.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <optional>

#include "data/EepromImage.h"
#include "data/ImagePrep.h"

/// Where a change was made: the sheet's call string and the cell (its category, cell logic
/// and record index); an empty sheet for changes made outside the sheets (a model change).
struct EditPlace {
    QByteArray sheet;
    int32_t category = 0;
    int32_t logic = 0;
    int32_t index = 0;
};

/// Everything an undo step gives back (a value type: copies are deep): the working image, the model
/// it belongs to (a model change refills the image) and the gateway marks kept beside it. A
/// state on the stacks also carries the place of the change that leads away from it; the place
/// takes no part in comparing states.
struct DocumentState {
    EepromImage image;
    int model = 0;
    GatewayMarks gateways;
    EditPlace place;

    bool SameAs(const DocumentState& other) const {
        return model == other.model && gateways.repeater1 == other.gateways.repeater1 &&
               gateways.repeater2 == other.gateways.repeater2 && image.SameAs(other.image);
    }
};

/// The undo and redo stacks of the document. A step is a whole document state (the image is
/// 12 KB, so a state per step is cheap), kept as the state before the change.
///
/// The history keeps the state as of the last step boundary. Changes are grouped by Begin and
/// End: whatever changed between the outermost Begin and its End becomes one step, however
/// many writes it took. A change made outside any Begin/End is not a step of its own; it
/// joins the state the next step starts from, unless Record() makes it one.
class UndoHistory {
public:
    /// The oldest steps are dropped beyond this many.
    static constexpr int kDefaultLimit = 200;

    explicit UndoHistory(int limit = kDefaultLimit) : limit_(limit) {}

    /// A fresh history starting at current; an open Begin/End now starts from current.
    void Reset(const DocumentState& current);
    /// Opens a group of changes; nested groups join the outermost one.
    void Begin(const DocumentState& current);
    /// Closes a group; at the outermost End a change since its Begin becomes one step.
    /// Returns true when a step was recorded.
    bool End(const DocumentState& current);
    /// Makes a change since the last step boundary one step now, made at current's place;
    /// false when nothing changed.
    bool Record(const DocumentState& current);

    /// The state to go back to, after recording a pending change, with the place of the change
    /// it takes back; nothing when there is no step to undo. current goes onto the redo stack.
    std::optional<DocumentState> Undo(const DocumentState& current);
    /// The state to go forward to, with the place of the change it makes again; nothing when
    /// there is none (a pending change, which is a new step, empties the redo stack). current
    /// goes onto the undo stack.
    std::optional<DocumentState> Redo(const DocumentState& current);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    /// True between an outermost Begin and its End.
    bool InGroup() const { return depth_ > 0; }

private:
    void Push(std::deque<DocumentState>& stack, const DocumentState& state);

    int limit_;
    int depth_ = 0;
    DocumentState boundary_;  // the document as of the last step boundary
    std::deque<DocumentState> undo_;
    std::deque<DocumentState> redo_;
};
