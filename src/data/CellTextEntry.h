// Entering a text into one sheet cell as a person at the grid would: typed into the in-place
// editor, chosen from the cell's selection list or set as the flags of its bit-set editor.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "data/CellDispatcher.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"

class ScriptCell;

/// The dispatcher's view of a private copy of the working image: the entries and their probes
/// change the copy, never the document, and run no controller commands.
class ImageCopyContext : public DetachedDispatchContext {
public:
    explicit ImageCopyContext(DispatchContext& base) : base_(base), gateways(base.Gateways()) {
        image.CopyFrom(base.WorkingImage());
    }
    EepromImage& WorkingImage() override { return image; }
    const EepromImage& DefaultImage() const override { return base_.DefaultImage(); }
    TransceiverSetup Setup() const override { return base_.Setup(); }
    GtexDatabase& Database() override { return base_.Database(); }
    ValueTextCache& ValueTexts() override { return base_.ValueTexts(); }
    RadioInformation LastInformation() const override { return base_.LastInformation(); }
    // Gateway marks follow the copy; the sheet is repainted as a whole after an import.
    GatewayMarks& Gateways() override { return gateways; }

private:
    DispatchContext& base_;

public:
    EepromImage image;
    GatewayMarks gateways;
};

/// What Enter on a cell opens at the grid.
enum class CellOpens { kNothing, kSelection, kEditor, kBitSet };

/// How a cell takes a text, found by asking it what Enter (or a typed character) would open.
struct CellProbe {
    CellOpens opens = CellOpens::kNothing;
    bool redirected = false;  ///< an empty channel sends every entry to its frequency
    bool takesEntry = false;  ///< a selection that also takes a typed entry
    QByteArray list;
    int32_t listLogic = 0;
    int32_t bitFirst = 0;
    int32_t bitLast = 0;
};

/// Enters texts into cells on a private copy of a context's working image, each the way the
/// grid takes it from a person: the cell's converter reads a typed entry and clamps and snaps
/// it, a selection takes the list value whose cell shows the text, a bit set the flags whose
/// text it is. Number entries are held to a stricter syntax than the converters read, so that
/// "146.0x" is refused rather than taken as 146.0.
class CellTextEntry {
public:
    explicit CellTextEntry(DispatchContext& context);
    CellTextEntry(const CellTextEntry&) = delete;
    CellTextEntry& operator=(const CellTextEntry&) = delete;

    /// How cell would take text; a cell the grid's cursor never stops on opens nothing.
    CellProbe Probe(const ScriptCell& cell, const QByteArray& text);
    /// Enters text into cell the way probe found; an empty text when the cell took it, else
    /// why it did not (the text, in quotes, and what is wrong with it).
    QString Enter(const ScriptCell& cell, const QByteArray& text, const CellProbe& probe);
    /// What cell shows now.
    QByteArray Paint(const ScriptCell& cell);
    /// Types text into cell's editor with no check of its own: the converter reads what it
    /// can of the text, clamps and snaps it, as it does at the grid. Gives what the cell
    /// shows afterwards.
    QByteArray TypeFreely(const ScriptCell& cell, const QByteArray& text);

    /// The copy the entries change, and the dispatcher that works on it.
    ImageCopyContext& Copy() { return work_; }
    /// Puts the copy, with its gateway marks, into context's working image when it differs;
    /// true when it did.
    bool CommitTo(DispatchContext& context);
    CellDispatcher& Dispatcher() { return workDispatcher_; }

private:
    QString Type(const ScriptCell& cell, const QByteArray& text);
    QString Choose(const ScriptCell& cell, const QByteArray& text, const CellProbe& probe);
    QString SetFlags(const ScriptCell& cell, const QByteArray& text, const CellProbe& probe);

    ImageCopyContext work_;
    // Trials (what a choice or a set of flags would show) run on a second copy.
    ImageCopyContext probe_;
    CellDispatcher workDispatcher_;
    CellDispatcher probeDispatcher_;
};

/// Spreadsheets trim fields and change letter case; neither makes a field differ from a cell.
bool SameCellText(QByteArrayView a, QByteArrayView b);

/// Cells whose typed entry is a decimal number (frequencies, offsets, tone frequencies): they
/// take a decimal comma as well as a point.
bool TakesDecimalNumber(int32_t logic);

/// Cells that only show their caption: sheet captions and the channel-list markings.
bool IsCaptionLogic(int32_t logic);

/// A Latin-1 text in double quotes, as error texts show a field.
QString Quoted(QByteArrayView latin1);
