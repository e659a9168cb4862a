/*
 * Paints a SheetModel's cells with a QPainter, on screen or, after SetPrinting, on paper at a
 * scale. DrawCells works out each listed column's left edge and walks the rows, handing each
 * cell's rectangle to DrawCell. DrawCell asks the LookSource callback for the cell's look, then
 * paints the background, fills, polygons, bottom rule, text lines and marks in that order. Fonts
 * are cached per ScriptFont pointer in fonts_, where the null key stands for the default font.
 * When printing, highlights are dropped, colours become white, grey or black, and marks are drawn
 * as shapes instead of images_ pixmaps.
 */
#include "text/SheetPainter.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <utility>

#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

// On paper every non-white background becomes kPrintGrey with white text; kRuleGrey is the bottom
// rule of white cells on screen.
constexpr uint32_t kPrintGrey = 0x606060;
constexpr uint32_t kRuleGrey = 0x808080;
constexpr uint32_t kBlackColour = 0x000000;

// Images of the screen's marks in the mark image list.
constexpr std::size_t kWarningImage = 4;
constexpr std::size_t kErrorImage = 5;

// The system window colour and plain white both count as white, so cells using either get no fill
// on paper.
bool IsWhite(uint32_t colour) {
    return colour == clWindow || colour == kWhiteColour;
}

}  // namespace

// source_ may be empty; DrawCell then draws the cell's caption with the default look.
SheetPainter::SheetPainter(const SheetModel& sheet, LookSource source)
    : sheet_(sheet), source_(std::move(source)) {}

// The scale multiplies the text insets; values below 1 are raised to 1, so SetPrinting(0) prints
// at scale 1.
void SheetPainter::SetPrinting(int32_t printScale) {
    printing_ = true;
    printScale_ = std::max(1, printScale);
}

void SheetPainter::SetDefaultFont(const QFont& font) {
    defaultFont_ = font;
    // The cached null entry was built from the old default font; erasing it makes FontOf rebuild
    // it, while entries for real ScriptFont pointers stay.
    fonts_.erase(nullptr);
}

const QFont& SheetPainter::FontOf(const ScriptFont* font) {
    auto found = fonts_.find(font);
    if (found == fonts_.end()) {
        found = fonts_.emplace(font, font != nullptr ? font->ToQFont() : defaultFont_).first;
    }
    return found->second;
}

// Returns the column whose cell was drawn, which is the head of any merge the given column
// continues; an empty rectangle draws nothing and returns the given column.
int32_t SheetPainter::DrawCell(QPainter& painter, int32_t column, int32_t row,
                               const QRect& cellRect) {
    if (cellRect.width() < 1 || cellRect.height() < 1) {
        return column;
    }
    QRect rect = cellRect;
    // A merged cell draws the cell it continues, over the columns walked.
    while (column > 0 && (sheet_.CellAt(column, row).layout & kMergeLeft) != 0) {
        // Each step left widens the rectangle by that column's width, with negative widths counted
        // as 0. Example: drawing column 5 at left 70, with 5 and 4 marked kMergeLeft and widths 30
        // and 40 for columns 4 and 3, moves left to 40 and then 0, drawing cell 3.
        --column;
        rect.setLeft(rect.left() - std::max(0, sheet_.ColumnWidth(column)));
    }
    const ScriptCell& cell = sheet_.CellAt(column, row);
    const int s = printing_ ? printScale_ : 1;

    SheetCellLook look;
    look.text = cell.Caption();
    if (source_) {
        source_(column, row, rect, look);
    }
    if (printing_) {
        look.highlight = SheetCellLook::kPlain;
    }

    // Background: on paper white, or dark grey with white text; on screen the cell's colour
    // unless it is highlighted.
    const ScriptFont* cellFont = cell.EffectiveFont();
    // The look's colour wins, then the cell font's colour, then the system window text colour.
    uint32_t textColour =
        look.textColour.value_or(cellFont != nullptr ? cellFont->colour : clWindowText);
    uint32_t background = cell.colour;
    if (printing_) {
        if (IsWhite(cell.colour)) {
            background = kWhiteColour;
        } else {
            background = kPrintGrey;
            textColour = kWhiteColour;
        }
    } else if (look.highlight == SheetCellLook::kSelectedFocused) {
        background = clHighlight;
        textColour = clHighlightText;
    } else if (look.highlight == SheetCellLook::kSelectedUnfocused) {
        background = clBtnFace;
        // Text colours that would vanish on the button-face background are switched to the window
        // colour.
        if (textColour == clBtnFace || textColour == kSilverColour || textColour == clGrayText) {
            textColour = clWindow;
        }
    }
    // White is left unfilled, so the page or widget background shows through.
    if (background != kWhiteColour) {
        painter.fillRect(rect, ColourToQColor(background));
    }
    for (const SheetCellLook::Fill& fill : look.fills) {
        painter.fillRect(fill.rect, ColourToQColor(printing_ ? kBlackColour : fill.colour));
    }
    if (!look.polygons.empty()) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColourToQColor(printing_ ? kBlackColour : textColour));
        for (const QPolygon& polygon : look.polygons) {
            painter.drawPolygon(polygon);
        }
        painter.restore();
    }

    // The rule along the bottom edge.
    if ((cell.layout & kBottomRule) != 0) {
        // The rule is grey on white screen cells, black on white paper, and white on coloured
        // cells, which print dark grey.
        const uint32_t rule =
            IsWhite(cell.colour) ? (printing_ ? kBlackColour : kRuleGrey) : kWhiteColour;
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), ColourToQColor(rule));
    }

    // The text, line by line.
    int penX = rect.left();
    // With no text, penX stays at the rectangle's left edge for DrawMark.
    if (!look.text.isEmpty()) {
        painter.setFont(FontOf(cellFont));
        painter.setPen(ColourToQColor(textColour));
        const QFontMetrics metrics = painter.fontMetrics();
        // A line feed ends a line: a trailing one ("A________J\n") adds no empty line that
        // would push the text up into the row above.
        QList<QByteArray> lines = look.text.split('\n');
        if (lines.size() > 1 && lines.back().isEmpty()) {
            lines.removeLast();
        }
        const int lineHeight = metrics.height();
        const int textHeight = lineHeight * static_cast<int>(lines.size());
        // Alignment 0 insets by s from the top. Example for centring: top 10, height 21, two
        // 8-pixel lines give y = 10 + (21 - 16 + 1) / 2 = 13.
        int y = rect.top() + s;
        switch (cell.VerticalAlignment()) {
            case 1:
                y = rect.top() + (rect.height() - textHeight + 1) / 2;
                break;
            case 2:
                y = rect.bottom() + 1 - textHeight - s;
                break;
            default:
                break;
        }
        for (const QByteArray& line : lines) {
            const QString shown = QString::fromLatin1(line);
            const int width = metrics.horizontalAdvance(shown);
            // Left text is inset by 4*s. Example for right alignment: left 0, width 100, text 30,
            // s 1 gives x = 100 - 30 - 4 + 1 = 67.
            int x = rect.left() + 4 * s;
            if (cell.HorizontalAlignment() == 1) {
                x = rect.left() + (rect.width() - width + 1) / 2;
            } else if (cell.HorizontalAlignment() == 2) {
                x = rect.right() + 1 - width - 4 * s + 1;
            }
            // drawText takes the baseline, so the ascent is added to the line's top.
            painter.drawText(x, y + metrics.ascent(), shown);
            // penX ends at the right end of the last line.
            penX = x + width;
            y += lineHeight;
        }
    }

    if (look.changed && !printing_) {
        DrawChangeMark(painter, rect);
    }

    // Warning and error marks.
    if ((look.warning || look.error) && (images_ != nullptr || printing_)) {
        // The position the cell logic names, else the side away from the text.
        int position = look.markPosition;
        if (position == 0) {
            // By default the mark goes to the left (1) for right-aligned text, otherwise to 3,
            // which DrawMark places after the text.
            position = cell.HorizontalAlignment() == 2 ? 1 : 3;
        }
        DrawMark(painter, rect, look.error, position, penX);
    }
    return column;
}

// columns may skip indices. Example: columns {0,1,2,5,6}, widths 10, origin 0 give lefts
// 0,10,20,30,40 and runLefts 0,0,0,30,30.
void SheetPainter::DrawCells(QPainter& painter, QPoint origin, const std::vector<int32_t>& columns,
                             const std::vector<int32_t>& rows) {
    std::vector<int> lefts;
    std::vector<int> runLefts;  // where the run of consecutive columns of each column starts
    int x = origin.x();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        lefts.push_back(x);
        const bool continuesRun = i > 0 && columns[i] == columns[i - 1] + 1;
        runLefts.push_back(continuesRun ? runLefts.back() : x);
        x += sheet_.ColumnWidth(columns[i]);
    }
    int y = origin.y();
    for (const int32_t row : rows) {
        const int height = sheet_.RowHeight(row);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int32_t column = columns[i];
            // A merged span is drawn by its last column, at its whole width.
            if (i + 1 < columns.size() && columns[i + 1] == column + 1 &&
                (sheet_.CellAt(column + 1, row).layout & kMergeLeft) != 0) {
                // The right neighbour merges into this cell, and its DrawCell call walks back to
                // draw the whole span.
                continue;
            }
            const QRect rect(lefts[i], y, sheet_.ColumnWidth(column), height);
            const bool merged = (sheet_.CellAt(column, row).layout & kMergeLeft) != 0;
            if (merged) {
                // Its head may lie on another page: the span stops at the run's first column.
                painter.save();
                // DrawCell widens the rectangle back to the head even over unlisted columns; the
                // clip keeps the paint inside the run that holds this column.
                painter.setClipRect(QRect(runLefts[i], y, rect.right() + 1 - runLefts[i], height));
            }
            DrawCell(painter, column, row, rect);
            if (merged) {
                painter.restore();
            }
        }
        y += height;
    }
}

void SheetPainter::DrawChangeMark(QPainter& painter, const QRect& rect) {
    // A blue frame and a corner triangle at the top left: unlike the warning and error marks
    // (images at the bottom) and readable without colour.
    const QColor blue(0x00, 0x5A, 0xD2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    // Half the row height, kept between 5 and 9: 20 rows give 9, 8 give 5.
    const int side = std::clamp(rect.height() / 2, 5, 9);
    painter.drawPolygon(QPolygon(
        {rect.topLeft(), rect.topLeft() + QPoint(side, 0), rect.topLeft() + QPoint(0, side)}));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(blue, 1));
    // Shrinking by one keeps the right and bottom frame lines inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void SheetPainter::DrawMark(QPainter& painter, const QRect& rect, bool error, int position,
                            int penX) {
    // e is the mark size: half the row height on paper, the image's height on screen, where a
    // missing image draws nothing.
    int e = rect.height() / 2;
    const std::size_t image = error ? kErrorImage : kWarningImage;
    if (!printing_) {
        if (images_->size() <= image) {
            return;
        }
        e = qRound((*images_)[image].deviceIndependentSize().height());
    }
    const int f = e / 8;
    // Default spot is the right edge with a 1-pixel margin. Position 3 moves it left to penX: rect
    // 0..99, e 16 gives x 83, but text ending at 40 gives x 40.
    int x = rect.right() + 1 - e - 1;
    if (position == 1) {
        x = rect.left() + f;
    } else if (position == 3 && penX < x) {
        x = penX;
    }
    const int y = rect.bottom() + 1 - e - 1;
    if (!printing_) {
        painter.drawPixmap(x, y, (*images_)[image]);
        return;
    }
    painter.save();
    if (error) {
        // A cross of twelve points.
        const double u = e / 4.0;
        const QPointF cross[] = {
            {x + u, y + 0.0},       {x + 2 * u, y + u},     {x + 3 * u, y + 0.0},
            {x + 4 * u, y + u},     {x + 3 * u, y + 2 * u}, {x + 4 * u, y + 3 * u},
            {x + 3 * u, y + 4 * u}, {x + 2 * u, y + 3 * u}, {x + u, y + 4 * u},
            {x + 0.0, y + 3 * u},   {x + u, y + 2 * u},     {x + 0.0, y + u}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(cross, 12);
    } else {
        const QPointF triangle[] = {
            {x + e / 2.0, y + 0.0}, {x + e + 0.0, y + e + 0.0}, {x + 0.0, y + e + 0.0}};
        // A white triangle with a black outline whose width grows with e, an exclamation bar from
        // 35% to 70% of the height and a dot at 78%, each at least one unit wide.
        painter.setPen(QPen(Qt::black, e / 16 + 1));
        painter.setBrush(Qt::white);
        painter.drawPolygon(triangle, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const double w = std::max(1.0, e / 8.0);
        painter.drawRect(QRectF(x + (e - w) / 2, y + e * 0.35, w, e * 0.35));
        painter.drawRect(QRectF(x + (e - w) / 2, y + e * 0.78, w, w));
    }
    painter.restore();
}
