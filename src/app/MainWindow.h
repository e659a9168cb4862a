#pragma once

#include <QMainWindow>
#include <memory>

#include "app/cuiMain.h"

class QFrame;
class QSplitter;
class cuiMenu;
class indEnviron;
class indMain;

/// The application's one top-level window: the left panel (tree), the splitter and the right
/// panel (sheet). Menus, toolbar, tree, sheets and the status bar join it as they are built.
class MainWindow : public QMainWindow, public cuiWindowPort {
    Q_OBJECT
public:
    MainWindow(indMain& controller, indEnviron& environ);
    ~MainWindow() override;

    // cuiWindowPort
    void SetWindowTitle(const QString& title) override;
    bool IsWindowVisible() const override { return isVisible(); }
    bool IsWindowEnabled() const override { return isEnabled(); }
    void SetWindowEnabled(bool enabled) override { setEnabled(enabled); }
    void ShowAndFocus() override;
    void CloseWindow() override { close(); }

    int LeftPanelWidth() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    indMain& controller_;
    indEnviron& environ_;
    QSplitter* splitter_ = nullptr;
    QFrame* leftPanel_ = nullptr;
    QFrame* rightPanel_ = nullptr;
    std::unique_ptr<cuiMenu> menu_;
};
