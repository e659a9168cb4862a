// CompareCommands, File > Compare With: the document against a data file, a backup or what the
// transceiver holds, marked in the sheets, the tree and the Changes window until Clear.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <tuple>

#include "data/EepromImage.h"
#include "data/ImageComparison.h"
#include "text/TreeScript.h"

class CommandHost;
class ScriptCell;
struct ChangeListing;

/// The lines of changes as the Changes window and the write's preview list them
/// ("Memory CH / 0 - 199: 17, Operating Freq: 146.5200 → 147.0000"), with the place of each;
/// sheets is the list the changes index.
ChangeListing ListChanges(const ImageChanges& changes, const std::vector<ComparedSheet>& sheets);

/// The comparison of the document with another image. It is read-only: the document and its
/// modified state never change. The document is the new side ("old -> new" reads "the file
/// had old, the document has new").
class CompareCommands {
public:
    explicit CompareCommands(CommandHost& host);
    ~CompareCommands();
    CompareCommands(const CompareCommands&) = delete;
    CompareCommands& operator=(const CompareCommands&) = delete;

    /// Asks for a data file and compares the document with it.
    void CompareWithFile();
    /// Compares with the data file at path, loaded as Open loads it; false when it cannot be
    /// read (the reason is shown and an earlier comparison stays).
    bool CompareWithFilePath(const QString& path);
    /// Lists the backups in folder, newest first, and compares with the one chosen.
    void CompareWithBackup(const QString& folder);
    /// Compares with an image read from the transceiver (its model index already stored in
    /// it), described as source.
    void CompareWithImage(const EepromImage& image, const QString& source);
    /// Compare With > Clear: the marks and the Changes window go.
    void Clear();

    bool Active() const { return active_; }
    /// Compares again: after an edit, an undo, a model or option change.
    void Refresh();
    /// True when the cell shows a change (the grid's mark).
    bool ShowsChange(const ScriptCell& cell) const;
    const ImageChanges& Changes() const { return changes_; }
    /// The lines of the Changes window, in the order of the comparison.
    ChangeListing Listing() const;

private:
    void Start(const EepromImage& image, const QString& source);
    void Publish();

    CommandHost& host_;
    bool active_ = false;
    EepromImage other_;
    int otherModel_ = 0;
    QString source_;
    std::unique_ptr<ImageComparer> comparer_;
    TransceiverSetup comparerSetup_;
    TreeOptions comparerOptions_;
    ImageChanges changes_;
    std::set<std::tuple<int32_t, int32_t, int32_t>> changedCells_;  // category, logic, index
};
