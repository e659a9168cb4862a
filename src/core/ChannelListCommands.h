// The sheets' popup commands over whole channel lines (Copy, Paste, Insert and the others) and
// the channel clipboard they share.
#pragma once

#include <QByteArrayView>
#include <cstdint>

#include "data/ChannelListEdit.h"
#include "data/DispatchContext.h"

class EepromImage;
class UserInteraction;
class EventBus;
class GtexDatabase;

/// The sheets' popup commands Copy to Insert over whole channel lines, with the channel
/// clipboard they share for the whole run: asks through the user interaction, shows the status
/// text in status panel 0, and has the sheet repaint the lines that changed.
class ChannelListCommands : public ChannelListEditor, public ListEditConfirmation {
public:
    /// The images are the controller's and must outlive the commands.
    ChannelListCommands(GtexDatabase& gtex, EventBus& bus, UserInteraction& ui,
                        EepromImage& working, const EepromImage& defaults);

    void RunCommand(int32_t command, CellRequest& request, const ChannelRecord& record,
                    int32_t blockFirst, int32_t blockLast) override;
    bool Confirm(QByteArrayView key, int32_t first, int32_t last) override;

    const ChannelBuffer& Clipboard() const { return clipboard_; }

private:
    GtexDatabase& gtex_;
    EventBus& bus_;
    UserInteraction& ui_;
    EepromImage& working_;
    const EepromImage& defaults_;
    ChannelBuffer clipboard_;
};
