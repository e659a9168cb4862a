// SheetPainter, which draws a sheet's cells with a QPainter for the grid and the printer, and
// SheetCellLook, what a cell shows besides its record.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class SheetModel;
struct ScriptFont;

// System colours the grid paints with besides those of the cell records.
inline constexpr uint32_t kSilverColour = 0xC0C0C0u;
inline constexpr uint32_t kWhiteColour = 0xFFFFFFu;

/// What a cell shows besides its record: the text and marks its cell logic answers, what the
/// logic paints itself, and how the cell is highlighted on screen.
struct SheetCellLook {
    enum Highlight { kPlain, kSelectedFocused, kSelectedUnfocused };
    struct Fill {
        QRect rect;
        uint32_t colour;  ///< 0x00BBGGRR or a system colour
    };

    QByteArray text;  ///< preset to the cell's caption
    bool warning = false;
    bool error = false;
    bool changed = false;  ///< differs from the compared image: marked on screen, not on paper
    std::vector<Fill> fills;
    std::vector<QPolygon> polygons;      ///< filled in the text colour (a drawn tick)
    std::optional<uint32_t> textColour;  ///< replaces the font's colour
    /// Where a mark goes: 1 the left side, 2 the right side, 3 after the text; 0 the side
    /// away from the text.
    int markPosition = 0;
    Highlight highlight = kPlain;
};

/// Draws a sheet's cells with a QPainter: on screen for the grid, on paper for printing. It
/// needs no widget, so that sheets print without a window system. What each cell shows comes
/// from a look source (the grid's or the printer's request to the cell-logic dispatcher).
class SheetPainter {
public:
    /// Fills look for the cell at (column, row), drawn into rect. Called for the cell a merged
    /// cell continues, with the merged rectangle.
    using LookSource =
        std::function<void(int32_t column, int32_t row, const QRect& rect, SheetCellLook& look)>;

    /// The sheet is not owned and must outlive the painter.
    SheetPainter(const SheetModel& sheet, LookSource source);

    /// Paper: cells are black on white or white on dark grey, never highlighted, and marks
    /// are drawn as polygons; printScale is the sheet's printer dots per screen pixel.
    void SetPrinting(int32_t printScale);
    bool Printing() const { return printing_; }
    /// The screen's warning and error mark images (images 4 and 5); not owned.
    void SetMarkImages(const std::vector<QPixmap>* images) { images_ = images; }
    /// The font of cells that have none.
    void SetDefaultFont(const QFont& font);

    /// Draws the cell at (column, row) into rect. A merged cell draws the cell it continues,
    /// over the columns walked; that cell's column is returned.
    int32_t DrawCell(QPainter& painter, int32_t column, int32_t row, const QRect& rect);
    /// Draws the listed columns and rows side by side from origin, each at its width and
    /// height: a page of a printed sheet. A merged span is drawn once, and never reaches to
    /// the left of the first listed column of its run.
    void DrawCells(QPainter& painter, QPoint origin, const std::vector<int32_t>& columns,
                   const std::vector<int32_t>& rows);

private:
    const QFont& FontOf(const ScriptFont* font);
    void DrawMark(QPainter& painter, const QRect& rect, bool error, int position, int penX);
    static void DrawChangeMark(QPainter& painter, const QRect& rect);

    const SheetModel& sheet_;
    LookSource source_;
    bool printing_ = false;
    int32_t printScale_ = 1;
    const std::vector<QPixmap>* images_ = nullptr;
    QFont defaultFont_;
    std::unordered_map<const ScriptFont*, QFont> fonts_;
};
