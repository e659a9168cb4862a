/*
 * Draws a one-row status bar whose panel geometry is recomputed on every use. PanelWidths derives
 * each width from the font and the current widget size, PanelRect sums those widths into
 * rectangles, and paintEvent fills the status and maker panels from them. SetStatus only repaints,
 * while SetMakerText and font changes also ask for new geometry because they change the size
 * hints.
 */
#include "ui/ScriptStatusBar.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kStatusPanel = 0;
constexpr int kMinStatusWidth = 100;
constexpr int kSpacerWidth = 50;  // panel 1
constexpr int kTextMargin = 6;    // the bar's height beyond one line of text
const QColor kMakerBack(128, 0, 0);
const QColor kMakerText(255, 255, 255);

}  // namespace

ScriptStatusBar::ScriptStatusBar(QWidget* parent) : QWidget(parent) {
    textColour_ = palette().color(QPalette::WindowText);
    backColour_ = palette().color(QPalette::Button);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScriptStatusBar::SetStatus(const QString& text, const QColor& textColour,
                                const QColor& backColour) {
    statusText_ = text;
    textColour_ = textColour;
    backColour_ = backColour;
    update();
}

void ScriptStatusBar::SetMakerText(const QString& text) {
    makerText_ = text;
    updateGeometry();
    update();
}

int ScriptStatusBar::PanelCount() const {
    return makerText_.isEmpty() ? 3 : 4;
}

int ScriptStatusBar::BarHeight() const {
    return fontMetrics().height() + kTextMargin;
}

int ScriptStatusBar::MakerWidth() const {
    // "XX" leaves about a character's room on either side of the centred text.
    const QFontMetrics metrics = fontMetrics();
    return metrics.horizontalAdvance(makerText_) + metrics.horizontalAdvance(QStringLiteral("XX"));
}

std::vector<int> ScriptStatusBar::PanelWidths() const {
    // A bar 600 wide and 22 high with an 80-pixel maker panel: others = 50 + 80 + 22 = 152, so
    // status gets 448; at 200 wide it would get 100, and the panels after it lie past the right
    // edge.
    std::vector<int> widths{0, kSpacerWidth};
    if (!makerText_.isEmpty()) {
        widths.push_back(MakerWidth());
    }
    // The last panel is square: its width is the bar's height.
    widths.push_back(height());
    const int others = std::accumulate(widths.begin() + 1, widths.end(), 0);
    widths[kStatusPanel] = std::max(kMinStatusWidth, width() - others);
    return widths;
}

QRect ScriptStatusBar::PanelRect(int n) const {
    const std::vector<int> widths = PanelWidths();
    if (n < 0 || n >= static_cast<int>(widths.size())) {
        return {};
    }
    // The left edge is the sum of the widths before n, so panel 0 starts at 0.
    const int left = std::accumulate(widths.begin(), widths.begin() + n, 0);
    return {left, 0, widths[static_cast<size_t>(n)], height()};
}

QSize ScriptStatusBar::sizeHint() const {
    int fixed = kSpacerWidth + BarHeight();
    if (!makerText_.isEmpty()) {
        fixed += MakerWidth();
    }
    return {kMinStatusWidth + fixed, BarHeight()};
}

QSize ScriptStatusBar::minimumSizeHint() const {
    // The status panel may run past the right edge, so the bar asks for no width.
    return {0, BarHeight()};
}

void ScriptStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The window colour covers the spacer and last panels, which get no fill of their own.
    painter.fillRect(rect(), palette().color(QPalette::Window));

    const QRect status = PanelRect(kStatusPanel);
    painter.fillRect(status, backColour_);
    painter.save();
    painter.setClipRect(status);
    painter.setPen(textColour_);
    painter.drawText(status, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, statusText_);
    painter.restore();

    if (!makerText_.isEmpty()) {
        // The maker panel is second to last, index 2 of 4.
        const QRect maker = PanelRect(PanelCount() - 2);
        painter.fillRect(maker, kMakerBack);
        painter.setPen(kMakerText);
        painter.drawText(maker, Qt::AlignCenter | Qt::TextSingleLine, makerText_);
    }
}

void ScriptStatusBar::changeEvent(QEvent* event) {
    // A new font changes BarHeight and MakerWidth, and with them both size hints.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}
