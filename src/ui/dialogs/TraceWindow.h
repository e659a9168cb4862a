// TraceWindow, the communication trace window: one line per block the serial port sends or
// receives.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class EventBus;
struct EventMessage;

/// The communication trace window ("Free Debug Window"): every block the serial port sends
/// and receives (kMsgTraceLine), one line each, in a memo. It keeps the newest kMaxLines lines.
/// While text is selected in it the new lines wait in a queue, so that the selection stays
/// put, and they are appended once the selection is cleared.
class TraceWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 20000;
    static constexpr int kWidth = 480;
    static constexpr int kMinimumHeight = 100;

    /// Opens a new trace window over owner (the main window) and shows it.
    static TraceWindow* Open(QWidget* owner, EventBus& bus);

    TraceWindow(QWidget* owner, EventBus& bus);
    ~TraceWindow() override;

    QPlainTextEdit* Memo() const { return memo_; }
    /// The lines that arrived while text was selected.
    const QStringList& Queued() const { return queued_; }
    /// Appends one trace line, or queues it while text is selected.
    void AddLine(const QString& line);

private:
    static void OnMessage(void* context, const EventMessage& message);
    void SelectionChanged();

    EventBus& bus_;
    QPlainTextEdit* memo_;
    QStringList queued_;
};
