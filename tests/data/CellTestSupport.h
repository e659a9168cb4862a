#pragma once

#include <QByteArray>
#include <QRect>
#include <cstdint>
#include <vector>

#include "data/CellRequest.h"

// Fakes of the grid side for the converter and dispatcher tests: they record what a cell logic
// asked of the grid and of the canvas.

/// Records the popups and editors a cell logic opens.
class RecordingHost : public CellEditorHost {
public:
    struct Selection {
        QByteArray list;
        int32_t listLogic;
        int32_t currentValue;
    };
    struct BitSet {
        int32_t alignedValue;
        int32_t first;
        int32_t last;
        int32_t labelType;
        int32_t markStyle;
    };

    void OpenSelection(const CellRequest&, QByteArrayView listSheet, int32_t listLogic,
                       int32_t currentValue) override {
        selections.push_back({listSheet.toByteArray(), listLogic, currentValue});
    }
    void StartInlineEdit(const CellRequest& request) override { edits.push_back(request.text); }
    void OpenBitSet(const CellRequest&, int32_t alignedValue, int32_t first, int32_t last,
                    int32_t labelType, int32_t markStyle) override {
        bitSets.push_back({alignedValue, first, last, labelType, markStyle});
    }

    std::vector<Selection> selections;
    std::vector<QByteArray> edits;  ///< the editor's initial text of each start
    std::vector<BitSet> bitSets;
};

/// Records the text colour and the filled rectangles of a paint.
class RecordingCanvas : public CellCanvas {
public:
    void FillRect(const QRect& rect, uint32_t colour) override { fills.push_back({rect, colour}); }
    void SetTextColour(uint32_t colour) override { textColour = colour; }

    struct Fill {
        QRect rect;
        uint32_t colour;
    };
    std::vector<Fill> fills;
    uint32_t textColour = 0;  ///< 0 (black) unless a cell logic dimmed the text
};
