// ScriptStatusBar, the main window's self-drawn status bar with its status and maker panels.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

/// The main window's status bar, drawn by itself so that the panel geometry is exact. Panels
/// from left to right: the status message, an empty 50-pixel panel, the maker panel while a maker
/// text is set, and an empty last panel as wide as the bar is high. The status panel takes what
/// the others leave, but never less than 100 pixels (it then runs past the right edge).
class ScriptStatusBar : public QWidget {
public:
    explicit ScriptStatusBar(QWidget* parent = nullptr);

    /// Replaces the status panel's text and colours and repaints.
    void SetStatus(const QString& text, const QColor& textColour, const QColor& backColour);
    /// Shows the maker panel (white on dark red) with text; an empty text removes it.
    void SetMakerText(const QString& text);
    QString MakerText() const { return makerText_; }

    /// The number of panels: 3, or 4 with the maker panel.
    int PanelCount() const;
    /// Panel n's rectangle in widget coordinates; an empty rectangle for a panel that does not
    /// exist.
    QRect PanelRect(int n) const;

    QString StatusText() const { return statusText_; }
    QColor StatusTextColour() const { return textColour_; }
    QColor StatusBackColour() const { return backColour_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int BarHeight() const;
    int MakerWidth() const;
    /// Widths of all panels, left to right.
    std::vector<int> PanelWidths() const;

    QString statusText_;
    QColor textColour_;
    QColor backColour_;
    QString makerText_;
};
