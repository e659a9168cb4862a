#include "ui/AppImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <array>

namespace {

// Every image is drawn on a 16-unit square; the window icon scales the same drawing up.
constexpr int kSize = 16;

// One palette for all images, so that the toolbar and the tree read as one set.
const QColor kInk(0x2D, 0x34, 0x40);          // outlines
const QColor kRadioBody(0x56, 0x60, 0x6C);    // transceiver case
const QColor kRadioGrille(0x33, 0x3A, 0x44);  // speaker slots, antenna, knob
const QColor kDisplay(0xA8, 0xDC, 0x8C);      // LCD
const QColor kManila(0xF3, 0xCD, 0x6A);
const QColor kManilaDark(0xDA, 0xAA, 0x3E);
const QColor kManilaLight(0xFB, 0xE4, 0xA2);
const QColor kManilaEdge(0x9B, 0x74, 0x21);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kPaperEdge(0x6A, 0x75, 0x84);
const QColor kPaperFold(0xD5, 0xDB, 0xE4);
const QColor kPaperLine(0x7F, 0x9C, 0xC4);
const QColor kMakerPaper(0xFD, 0xE2, 0xE2);  // the maker note: the status bar's dark red family
const QColor kMakerFold(0xEE, 0xBE, 0xBE);
const QColor kMakerEdge(0x8A, 0x3A, 0x3A);
const QColor kMakerLine(0xC0, 0x50, 0x50);
const QColor kWarning(0xFF, 0xCC, 0x1A);
const QColor kWarningEdge(0x8A, 0x62, 0x00);
const QColor kError(0xE0, 0x30, 0x2A);
const QColor kErrorEdge(0x8A, 0x10, 0x10);
const QColor kBlue(0x35, 0x67, 0xB5);
const QColor kBlueEdge(0x1D, 0x3D, 0x70);
const QColor kScreen(0x8F, 0xC0, 0xEC);
const QColor kMetal(0xC9, 0xCF, 0xD7);
const QColor kMetalDark(0x8A, 0x93, 0xA0);
const QColor kReadArrow(0x2F, 0x9E, 0x44);
const QColor kWriteArrow(0xE0, 0x63, 0x2A);
const QColor kPencil(0xF2, 0xC2, 0x30);
const QColor kPencilEdge(0x9E, 0x74, 0x0A);
const QColor kWood(0xF1, 0xD3, 0xA0);
const QColor kEraser(0xE8, 0x8A, 0x9A);
const QColor kCellFill(0x8F, 0xBC, 0xEE);
const QColor kTrack(0xDF, 0xE3, 0xE8);

/// A transparent size × size pixmap, painted with antialiasing in 16-unit coordinates, drawn at
/// ratio device pixels per pixel so that it stays sharp on a scaled screen (a 16-pixel image is
/// 32 × 32 device pixels at 200 %).
template <typename Draw>
QPixmap Paint(qreal ratio, Draw&& draw, int size = kSize) {
    const int pixels = qCeil(size * ratio);
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / double(kSize), size / double(kSize));
    draw(painter);
    return pixmap;
}

/// The ratio the images are drawn at: the one asked for, else the highest of the screens.
qreal RatioOr(qreal ratio) {
    if (ratio > 0) {
        return ratio;
    }
    return qGuiApp != nullptr ? std::max<qreal>(1, qGuiApp->devicePixelRatio()) : 1;
}

/// Fills whole pixels.
void Fill(QPainter& p, const QRectF& pixels, const QColor& colour) {
    p.fillRect(pixels, colour);
}

/// A shape covering whole pixels whose one-pixel outline lies on its outer pixels, so that the
/// edges stay sharp at 16 pixels.
void Box(QPainter& p, const QRectF& pixels, const QColor& fill, const QColor& outline,
         qreal radius = 0) {
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    const QRectF r = pixels.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0) {
        p.drawRoundedRect(r, radius, radius);
    } else {
        p.drawRect(r);
    }
}

/// A polygon whose corners are pixel centres, outlined with one pixel.
void Shape(QPainter& p, const QPolygonF& centres, const QColor& fill, const QColor& outline,
           qreal width = 1) {
    p.setPen(QPen(outline, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPolygon(centres);
}

/// A sheet of paper over the pixels, its top-right corner folded down by fold pixels.
void Page(QPainter& p, const QRectF& pixels, int fold, const QColor& paper, const QColor& edge,
          const QColor& folded) {
    const qreal l = pixels.left() + 0.5;
    const qreal t = pixels.top() + 0.5;
    const qreal r = pixels.right() - 0.5;
    const qreal b = pixels.bottom() - 0.5;
    Shape(p, QPolygonF({{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}}), paper, edge);
    Shape(p, QPolygonF({{r - fold, t}, {r - fold, t + fold}, {r, t + fold}}), folded, edge);
}

/// A note: a page with four lines of writing.
void Note(QPainter& p, const QColor& paper, const QColor& edge, const QColor& folded,
          const QColor& lines) {
    Page(p, QRectF(3, 1, 10, 14), 4, paper, edge, folded);
    for (int y : {6, 8, 10}) {
        Fill(p, QRectF(5, y, 6, 1), lines);
    }
    Fill(p, QRectF(5, 12, 4, 1), lines);
}

/// The handheld transceiver, eight pixels wide, its body's left edge at x.
void Radio(QPainter& p, int x) {
    Fill(p, QRectF(x + 1, 0, 2, 4), kRadioGrille);  // antenna
    Fill(p, QRectF(x + 5, 2, 2, 2), kRadioGrille);  // channel knob
    Box(p, QRectF(x, 4, 8, 12), kRadioBody, kInk, 1.5);
    Box(p, QRectF(x + 1, 5, 6, 4), kDisplay, kInk);
    for (int y : {10, 12, 14}) {
        Fill(p, QRectF(x + 2, y, 4, 1), kRadioGrille);
    }
}

/// A narrow transceiver (six pixels) at the left edge, for the clone images.
void SmallRadio(QPainter& p) {
    Fill(p, QRectF(1, 0, 1.5, 4), kRadioGrille);
    Box(p, QRectF(0, 3, 6, 13), kRadioBody, kInk, 1.5);
    Fill(p, QRectF(1, 4, 4, 3), kDisplay);
    for (int y : {9, 11, 13}) {
        Fill(p, QRectF(2, y, 2, 1), kRadioGrille);
    }
}

/// A computer screen in the top-right corner, for the clone images.
void Monitor(QPainter& p) {
    Box(p, QRectF(8, 0, 8, 7), kScreen, kInk, 1);
    Fill(p, QRectF(9, 1, 3, 1), kPaper);  // a reflection, so that it reads as a screen
    Fill(p, QRectF(11, 7, 2, 1), kInk);   // neck
}

/// The clone transfer arrow between the small radio and the monitor: a two-pixel elbow from the
/// radio's side to the monitor's foot, its head drawn pixel by pixel to stay sharp. toComputer
/// points it up at the monitor, otherwise left at the radio.
void CloneArrow(QPainter& p, bool toComputer, const QColor& colour) {
    if (toComputer) {
        Fill(p, QRectF(6, 12, 7, 2), colour);
        Fill(p, QRectF(11, 11, 2, 3), colour);
        for (int row = 0; row < 3; ++row) {
            Fill(p, QRectF(11 - row, 8 + row, 2 + 2 * row, 1), colour);
        }
    } else {
        Fill(p, QRectF(11, 8, 2, 6), colour);
        Fill(p, QRectF(10, 12, 3, 2), colour);
        for (int column = 0; column < 3; ++column) {
            Fill(p, QRectF(7 + column, 12 - column, 1, 2 + 2 * column), colour);
        }
    }
}

/// A digit of 1..4 as a 5 × 7 pixel glyph at (x, y), with a white halo so that it stands out
/// over whatever it overlaps.
void Digit(QPainter& p, int digit, int x, int y, const QColor& colour) {
    static const std::array<std::array<const char*, 7>, 4> kGlyphs = {{
        {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
        {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
        {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},
        {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    }};
    const auto& glyph = kGlyphs.at(static_cast<size_t>(digit - 1));
    const auto each = [&](auto&& plot) {
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (glyph[static_cast<size_t>(row)][column] == '#') {
                    plot(x + column, y + row);
                }
            }
        }
    };
    each([&](int px, int py) { Fill(p, QRectF(px - 1, py - 1, 3, 3), kPaper); });
    each([&](int px, int py) { Fill(p, QRectF(px, py, 1, 1), colour); });
}

QPixmap TransceiverImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) { Radio(p, 4); });
}

QPixmap FolderImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Box(p, QRectF(1, 2, 6, 4), kManilaDark, kManilaEdge, 1);
        Box(p, QRectF(1, 4, 14, 11), kManila, kManilaEdge, 1);
        Fill(p, QRectF(2, 5, 12, 1), kManilaLight);
    });
}

QPixmap NoteImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) { Note(p, kPaper, kPaperEdge, kPaperFold, kPaperLine); });
}

QPixmap MakerNoteImage(qreal ratio) {
    return Paint(ratio,
                 [](QPainter& p) { Note(p, kMakerPaper, kMakerEdge, kMakerFold, kMakerLine); });
}

// The marks keep to the lower-left kOverlayMarkSize square.
QPixmap WarningMark(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Shape(p, QPolygonF({{4.5, 7.5}, {8.5, 15.5}, {0.5, 15.5}}), kWarning, kWarningEdge);
        Fill(p, QRectF(4, 10, 1, 3), kInk);
        Fill(p, QRectF(4, 14, 1, 1), kInk);
    });
}

QPixmap ErrorMark(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        p.setPen(QPen(kErrorEdge, 1));
        p.setBrush(kError);
        p.drawEllipse(QPointF(4.5, 11.5), 4, 4);
        p.setPen(QPen(kPaper, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(2.75, 9.75), QPointF(6.25, 13.25));
        p.drawLine(QPointF(6.25, 9.75), QPointF(2.75, 13.25));
    });
}

QPixmap NewImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Page(p, QRectF(3, 1, 10, 14), 4, kPaper, kPaperEdge, kPaperFold);
    });
}

QPixmap OpenImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Box(p, QRectF(1, 2, 6, 4), kManilaDark, kManilaEdge, 1);
        Box(p, QRectF(1, 4, 13, 11), kManilaDark, kManilaEdge, 1);
        Box(p, QRectF(4, 1, 9, 8), kPaper, kPaperEdge);  // a page sticking out
        Shape(p, QPolygonF({{4.5, 7.5}, {15.5, 7.5}, {12.5, 14.5}, {1.5, 14.5}}), kManila,
              kManilaEdge);
    });
}

QPixmap SaveImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Shape(p, QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}),
              kBlue, kBlueEdge);
        Fill(p, QRectF(4, 2, 8, 5), kMetal);  // shutter
        Fill(p, QRectF(9, 3, 2, 3), kRadioBody);
        Fill(p, QRectF(3, 9, 10, 5), kPaper);  // label
        Fill(p, QRectF(4, 10, 8, 1), kPaperLine);
        Fill(p, QRectF(4, 12, 8, 1), kPaperLine);
    });
}

/// A serial connector seen from the front: the D-shaped shell with its pins, the housing and the
/// cable, and the port's number beside it.
QPixmap ComImage(int port, qreal ratio) {
    return Paint(ratio, [port](QPainter& p) {
        Box(p, QRectF(3, 8, 7, 5), kMetalDark, kInk, 1);  // housing
        Fill(p, QRectF(5, 13, 3, 3), kInk);               // cable
        Shape(p, QPolygonF({{0.5, 1.5}, {12.5, 1.5}, {10.5, 8.5}, {2.5, 8.5}}), kMetal, kInk);
        Shape(p, QPolygonF({{2.5, 3.5}, {10.5, 3.5}, {9.5, 6.5}, {3.5, 6.5}}), kRadioGrille,
              kRadioGrille);
        for (int x : {3, 5, 7, 9}) {
            Fill(p, QRectF(x, 4, 1, 1), kWarning);
        }
        for (int x : {4, 6, 8}) {
            Fill(p, QRectF(x, 6, 1, 1), kWarning);
        }
        Digit(p, port, 11, 9, kBlueEdge);
    });
}

QPixmap CloneReadImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        SmallRadio(p);
        Monitor(p);
        CloneArrow(p, true, kReadArrow);
    });
}

QPixmap CloneWriteImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        SmallRadio(p);
        Monitor(p);
        CloneArrow(p, false, kWriteArrow);
    });
}

QPixmap CloneInfoImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Radio(p, 2);
        p.setPen(QPen(kBlueEdge, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
        Fill(p, QRectF(11, 9, 1, 1), kPaper);
        Fill(p, QRectF(11, 11, 1, 3), kPaper);
        Fill(p, QRectF(10, 11, 1, 1), kPaper);
    });
}

QPixmap PenImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        p.translate(8, 8);
        p.rotate(-45);
        Shape(p, QPolygonF({{-4, -2}, {-4, 2}, {-8.5, 0}}), kWood, kPencilEdge);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({{-7, -0.7}, {-7, 0.7}, {-8.8, 0}}));  // lead
        Box(p, QRectF(-4.5, -2.5, 9, 5), kPencil, kPencilEdge);
        Fill(p, QRectF(-4, -0.5, 8, 1), kPencilEdge);
        Box(p, QRectF(4, -2.5, 2, 5), kMetal, kMetalDark);
        Box(p, QRectF(5.5, -2.5, 2.5, 5), kEraser, kMakerEdge, 1);
    });
}

/// A block of three by three cells filled in one colour, and a drop of that colour above it.
QPixmap BoxFillImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Fill(p, QRectF(0, 3, 13, 13), kCellFill);
        for (int i : {0, 4, 8, 12}) {
            Fill(p, QRectF(i, 3, 1, 13), kBlueEdge);
            Fill(p, QRectF(0, 3 + i, 13, 1), kBlueEdge);
        }
        QPainterPath drop;
        drop.moveTo(13.5, 0);
        drop.cubicTo(13.5, 1.5, 15.8, 3.2, 15.8, 4.8);
        drop.cubicTo(15.8, 6.2, 14.7, 7.0, 13.5, 7.0);
        drop.cubicTo(12.3, 7.0, 11.2, 6.2, 11.2, 4.8);
        drop.cubicTo(11.2, 3.2, 13.5, 1.5, 13.5, 0);
        p.setPen(QPen(kBlueEdge, 0.8));
        p.setBrush(kBlue);
        p.drawPath(drop);
    });
}

QPixmap SliderImage(qreal ratio) {
    return Paint(ratio, [](QPainter& p) {
        Box(p, QRectF(0, 6, 16, 4), kTrack, kMetalDark, 1.5);
        for (int x : {1, 5, 10, 14}) {
            Fill(p, QRectF(x, 13, 1, 3), kMetalDark);
        }
        Shape(p, QPolygonF({{5.5, 2.5}, {10.5, 2.5}, {10.5, 10.5}, {8, 13}, {5.5, 10.5}}), kBlue,
              kBlueEdge);
        Fill(p, QRectF(7, 4, 2, 1), kScreen);
    });
}

/// The window icon: the transceiver sending. The radio sits lower than in the tree so that the
/// waves fit above and beside its antenna.
void DrawAppIcon(QPainter& p) {
    Fill(p, QRectF(3, 3, 2, 4), kRadioGrille);
    Box(p, QRectF(1, 6, 8, 10), kRadioBody, kInk, 1.5);
    Box(p, QRectF(2, 7, 6, 4), kDisplay, kInk);
    for (int y : {12, 14}) {
        Fill(p, QRectF(3, y, 4, 1), kRadioGrille);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF tip(4, 3.5);
    for (qreal radius : {3.0, 6.0}) {
        p.drawArc(QRectF(tip.x() - radius, tip.y() - radius, 2 * radius, 2 * radius), -30 * 16,
                  65 * 16);
    }
}

}  // namespace

IconList TreeImages(qreal ratio) {
    ratio = RatioOr(ratio);
    return {TransceiverImage(ratio), FolderImage(ratio), NoteImage(ratio),
            MakerNoteImage(ratio),   WarningMark(ratio), ErrorMark(ratio)};
}

IconList ToolBarImages(qreal ratio) {
    ratio = RatioOr(ratio);
    return {NewImage(ratio),       OpenImage(ratio),      SaveImage(ratio),
            ComImage(1, ratio),    ComImage(2, ratio),    ComImage(3, ratio),
            ComImage(4, ratio),    CloneReadImage(ratio), CloneWriteImage(ratio),
            CloneInfoImage(ratio), PenImage(ratio),       BoxFillImage(ratio),
            SliderImage(ratio)};
}

QIcon AppIcon(qreal ratio) {
    ratio = RatioOr(ratio);
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(Paint(ratio, DrawAppIcon, size));
    }
    return icon;
}
