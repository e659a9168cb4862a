#include "ui/dialogs/CloneProgressWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kBarWidth = 256;
constexpr int kBarHeight = 16;
constexpr int kBevel = 1;
constexpr int kGrow = 32;     // the form is 32 pixels wider and taller than the panel ...
constexpr int kMarginX = 16;  // ... which sits 16 pixels in
constexpr int kMarginY = 8;   // and 8 down

// The paint area: cell i of width w = (client width + 1) / 32 covers x = w·i to w·(i+1) − 2 and
// is lit for i < lit; the last column of every cell stays in the window colour as a gap.
class ProgressBar : public QWidget {
public:
    ProgressBar(QWidget* parent, const int& lit) : QWidget(parent), lit_(lit) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor window = palette().color(QPalette::Window);
        const QColor highlight = palette().color(QPalette::Highlight);
        painter.fillRect(rect(), window);
        const int w = (width() + 1) / kCloneProgressCells;
        for (int i = 0; i < kCloneProgressCells; ++i) {
            painter.fillRect(QRect(w * i, 0, w - 1, height()), i < lit_ ? highlight : window);
        }
    }

private:
    const int& lit_;
};

}  // namespace

CloneProgressWindow::CloneProgressWindow(QWidget* owner) : owner_(owner) {}

CloneProgressWindow::~CloneProgressWindow() {
    HideProgress();
}

void CloneProgressWindow::ShowProgress() {
    HideProgress();
    lit_ = 0;
    auto* form = new QWidget(owner_, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(QStringLiteral("Cloning"));
    auto* panel = new QFrame(form);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(kBevel);
    panel->setGeometry(kMarginX, kMarginY, kBarWidth + 2 * kBevel, kBarHeight + 2 * kBevel);
    auto* bar = new ProgressBar(panel, lit_);
    bar->setGeometry(kBevel, kBevel, kBarWidth, kBarHeight);
    form->setFixedSize(panel->width() + kGrow, panel->height() + kGrow);
    if (!text_.isEmpty()) {
        // What this step of a longer command does, below the bar.
        auto* label = new QLabel(text_, form);
        label->setGeometry(kMarginX, panel->geometry().bottom() + 4, panel->width(),
                           label->sizeHint().height());
        form->setFixedSize(form->width(), label->geometry().bottom() + kMarginY + 1);
        form->setAccessibleDescription(text_);
    }

    // Centred over the main window, then moved inside the work area.
    QRect frame(QPoint(0, 0), form->size());
    const QScreen* screen = owner_ != nullptr ? owner_->screen() : QGuiApplication::primaryScreen();
    frame.moveCenter(owner_ != nullptr ? owner_->frameGeometry().center()
                                       : (screen != nullptr ? screen->availableGeometry().center()
                                                            : QPoint(0, 0)));
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())));
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height())));
    }
    form->move(frame.topLeft());
    form_ = form;
    bar_ = bar;
    form->show();
    if (owner_ != nullptr) {
        owner_->setEnabled(false);
    }
}

void CloneProgressWindow::PaintProgress(int lit) {
    if (lit != lit_) {
        lit_ = lit;
        if (bar_ != nullptr) {
            bar_->update();
        }
    }
}

void CloneProgressWindow::HideProgress() {
    if (form_ != nullptr) {
        delete form_;
    }
}
