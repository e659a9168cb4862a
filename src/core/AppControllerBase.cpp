/*
 * Implements the base controller: the constructor sizes the working image, copies it into the
 * default and comparison images, joins the event bus and ties the timer to PeriodicStep. Changes
 * to the document name or the modified flag go through RefreshTitle, which reaches the window only
 * when one is attached. PeriodicStep reopens a closed sheet and, once the warning countdown ends,
 * recomputes warnings and posts kMsgWarningsRecomputed. OnMessage applies bus messages, forwarding
 * most of them to the window when there is one.
 */
#include "core/AppControllerBase.h"
#include "base/Messages.h"

#include <QDir>
#include <QFileInfo>

#include "base/Fatal.h"
#include "data/ImageCompare.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"

AppControllerBase::AppControllerBase(GtexDatabase& gtex, GtexDatabase& helpGtex, EventBus& bus,
                                     UserInteraction& ui, int imageSize)
    : gtex_(gtex),
      helpGtex_(helpGtex),
      bus_(bus),
      ui_(ui),
      imageSize_(imageSize),
      statusTextColour_(Qt::black),
      statusBackColour_(QColor(0xF0, 0xF0, 0xF0)) {
    // Sizing comes first, because the two copies below are taken from the working image.
    WorkingImage.Resize(imageSize_);
    DefaultImage.CopyFrom(WorkingImage);
    // Starting the comparison image equal to the working image makes the first compare window list
    // only changes made after construction.
    CompareSnapshot.CopyFrom(WorkingImage);
    periodic_.setInterval(50);
    // The timer only fires once StartPeriodicTask has run; each timeout runs one PeriodicStep.
    QObject::connect(&periodic_, &QTimer::timeout, [this] { PeriodicStep(); });
    // This object is the callback's context, so it must be unregistered before it is destroyed.
    bus_.Register(&AppControllerBase::EvCallback, this);
}

AppControllerBase::~AppControllerBase() {
    // The timer is stopped first, so no PeriodicStep runs on an object that is being torn down.
    periodic_.stop();
    bus_.Unregister(&AppControllerBase::EvCallback, this);
}

void AppControllerBase::Init() {
    modelNumber_ = 0;
    subNumber_ = 0;
}

void AppControllerBase::RebuildTree() {}
void AppControllerBase::ImageLoaded(EepromImage&, int) {}
bool AppControllerBase::ConfirmMakerWrite() {
    return true;
}
void AppControllerBase::EnterMakerReserved() {}
void AppControllerBase::StatusBarResized() {}

void AppControllerBase::DrawStatusPanel() {
    if (window_ != nullptr) {
        window_->RedrawStatusPanel();
    }
}

QString AppControllerBase::DocumentFileName() const {
    if (!documentName_.isEmpty()) {
        return documentName_;
    }
    // Example: with no name and "/home/u" as the directory, the result is "/home/u/Untitled"; with
    // an empty directory it is just "Untitled".
    QString directory = currentDirectory_;
    // A separator is added only when one is missing, so a directory that already ends in "/" gets
    // no double slash.
    if (!directory.isEmpty() && !directory.endsWith(QLatin1Char('/')) &&
        !directory.endsWith(QDir::separator())) {
        directory += QDir::separator();
    }
    return directory + QStringLiteral("Untitled");
}

void AppControllerBase::SetDocumentFileName(const QString& name) {
    documentName_ = name;
    RefreshTitle();
}

void AppControllerBase::MarkModified() {
    modified_ = true;
    RefreshTitle();
}

void AppControllerBase::ResetModified() {
    // This snapshot is the baseline that CheckModified compares the working image against.
    SavedSnapshot.CopyFrom(WorkingImage);
    modified_ = false;
    RefreshTitle();
}

void AppControllerBase::CheckModified() {
    // This only ever sets the flag; if the images become equal again, the flag stays set until
    // ResetModified.
    if (!modified_ && !WorkingImage.SameAs(SavedSnapshot)) {
        MarkModified();
    }
}

QString AppControllerBase::WindowTitle() const {
    // Example: "/d/radio.qcf" gives "radio.qcf - " followed by the application title.
    return QFileInfo(DocumentFileName()).fileName() + QStringLiteral(" - ") + AppTitle();
}

QString AppControllerBase::AppTitle() const {
    return QString::fromLatin1(gtex_.GetFirstLine("GI_Sys_AppTitle"));
}

void AppControllerBase::RefreshTitle() {
    if (window_ != nullptr) {
        window_->SetWindowTitle(WindowTitle());
    }
}

void AppControllerBase::AttachWindow(MainWindowView* window) {
    window_ = window;
}

void AppControllerBase::SelfCheck() const {
    if (imageSize_ < kMinimumImageSize) {
        FatalError(QStringLiteral("Self Check Error.\nEEPROM Map is too large."));
    }
}

void AppControllerBase::CloseSheet(Selection selection) {
    if (window_ != nullptr) {
        window_->CloseSheet();
        // PeriodicStep later reopens the sheet; kForget also drops its selections.
        if (selection == Selection::kForget) {
            window_->ForgetSelections();
        }
    }
}

void AppControllerBase::StartPeriodicTask() {
    periodic_.start();
}
void AppControllerBase::StopPeriodicTask() {
    periodic_.stop();
}

void AppControllerBase::PeriodicStep() {
    // A sheet closed by a command comes back here, at the tree's selection.
    if (window_ != nullptr) {
        window_->ReopenSheet();
    }
    // Each RestartWarningCountdown call inside the 250 ms window pushes the recomputation back.
    if (warningCountdown_.running() && warningCountdown_.remaining() == 0) {
        RecomputeWarningsNow();
        bus_.Post(kMsgWarningsRecomputed);
    }
}

void AppControllerBase::EvCallback(void* context, const EventMessage& message) {
    // The context is the pointer given to Register in the constructor.
    static_cast<AppControllerBase*>(context)->OnMessage(message);
}

void AppControllerBase::OnMessage(const EventMessage& message) {
    switch (message.type) {
        case kMsgRefreshToolbar:
            if (window_ != nullptr) {
                window_->RefreshToolbar();
            }
            break;
        case kMsgStatusText:
            // Colours as the cell records write them: 0x00BBGGRR, or a system colour.
            statusTextColour_ = ColourToQColor(static_cast<uint32_t>(message.pointer));
            statusBackColour_ = ColourToQColor(static_cast<uint32_t>(message.integer));
            statusText_ = QString::fromLatin1(message.payload);
            // A payload carried with its terminating zero shows without it.
            if (statusText_.endsWith(QChar(0))) {
                statusText_.chop(1);
            }
            DrawStatusPanel();
            break;
        case kMsgOpenCompareWindow:
            // What changed since the last look; the next look starts from here.
            if (window_ != nullptr) {
                window_->ShowDebugCompare(DebugCompareLines(CompareSnapshot, WorkingImage));
            }
            // The snapshot moves forward after the lines are shown, so the next look lists only
            // later changes.
            CompareSnapshot.CopyFrom(WorkingImage);
            break;
        case kMsgOpenTraceWindow:
            if (window_ != nullptr) {
                window_->OpenTraceWindow();
            }
            break;
        case kMsgOpenEepromWindow:
            if (window_ != nullptr) {
                window_->OpenEepromWindow();
            }
            break;
        case kMsgTakeCompareSnapshot:
            CompareSnapshot.CopyFrom(WorkingImage);
            break;
        default:
            break;
    }
}
