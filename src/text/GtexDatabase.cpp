#include "text/GtexDatabase.h"

#include <QString>
#include <cstring>

#include "base/Fatal.h"

namespace {

// The working copy holds the longest line, the line feed that marks a line read whole, and
// the terminating NUL.
constexpr int kLineBufferSize = kGtexMaxLineLength + 2;

// Nodes at list positions 0 to kFrontZone keep their place when found; a node found further
// back moves to the head. The zone keeps the handful of keys that alternate constantly
// (cell models, basic cells) from pushing each other around.
constexpr int kFrontZone = 10;

constexpr QByteArrayView kEndMarker("End_Of_Ovl");

}  // namespace

GtexDatabase::GtexDatabase() : lineBuffer_(kLineBufferSize, '\0') {}

GtexDatabase::~GtexDatabase() = default;

bool GtexDatabase::SetLineTable(const GtexLineTable& table) {
    if (source_.has_value()) {
        return false;
    }
    source_ = table;
    return true;
}

QByteArray GtexDatabase::GetLine(QByteArrayView key, int n) {
    GtexIndexNode* node = Find(key);
    // A negative line number would leave the cursor pointing past the line it claims, and
    // every later sequential read of the entry would return the wrong line.
    if (node == nullptr || n < 0) {
        Fail(key);
    }
    int skip = 0;
    if (n < node->cursorLine) {
        position_ = node->bodyStart;
        skip = n;
    } else {
        position_ = node->cursorPosition;
        skip = n - node->cursorLine;
    }
    for (int i = 0; i < skip; ++i) {
        if (!SkipLine()) {
            Fail(key);
        }
    }
    if (!ReadLine()) {
        Fail(key);
    }
    node->cursorLine = n + 1;
    node->cursorPosition = position_;
    return QByteArray(lineBuffer_.data(), lineLength_);
}

QByteArray GtexDatabase::GetFirstLine(QByteArrayView key) {
    return GetLine(key, 0);
}

QByteArray GtexDatabase::GetText(QByteArrayView key) {
    QByteArray text;
    for (int i = 0;; ++i) {
        const QByteArray line = GetLine(key, i);
        if (line.startsWith('#')) {
            return text;
        }
        if (i > 0) {
            text += '\n';
        }
        text += line;
    }
}

QList<QByteArray> GtexDatabase::IndexKeys() const {
    QList<QByteArray> keys;
    keys.reserve(static_cast<qsizetype>(index_.size()));
    for (const GtexIndexNode& node : index_) {
        keys.append(node.key);
    }
    return keys;
}

const char* GtexDatabase::TableLine(int lineNumber) const {
    if (!source_.has_value() || source_->lines == nullptr || lineNumber < 0 ||
        lineNumber >= source_->count) {
        return nullptr;
    }
    return source_->lines[lineNumber];
}

bool GtexDatabase::ReadLine() {
    const char* line = TableLine(position_);
    if (line == nullptr) {
        return false;
    }
    char* buffer = lineBuffer_.data();
    std::size_t length = ::strnlen(line, kGtexMaxLineLength);
    std::memcpy(buffer, line, length);
    if (line[length] == '\0') {
        buffer[length++] = '\n';
    }
    buffer[length] = '\0';
    ++position_;
    // Everything from the first line feed on is cut off: the one appended above, or one that
    // a table built at run time carries inside a line.
    const void* feed = std::memchr(buffer, '\n', length);
    lineLength_ = feed != nullptr ? static_cast<int>(static_cast<const char*>(feed) - buffer)
                                  : static_cast<int>(length);
    buffer[lineLength_] = '\0';
    return true;
}

bool GtexDatabase::SkipLine() {
    if (TableLine(position_) == nullptr) {
        return false;
    }
    ++position_;
    return true;
}

bool GtexDatabase::ScanStep() {
    if (!scanning_) {
        return false;
    }
    if (!opened_) {
        if (!source_.has_value()) {
            scanning_ = false;
            return false;
        }
        opened_ = true;
        position_ = 0;
        return false;
    }
    position_ = scanPosition_;
    const char* raw = TableLine(position_);
    if (raw == nullptr) {
        scanning_ = false;
        return false;
    }
    bool appended = false;
    // Only header candidates are copied; body lines are stepped over where they lie.
    if (raw[0] == '#' && raw[1] != '\0' && raw[1] != '\n') {
        ReadLine();
        const QByteArray key(lineBuffer_.data() + 1, lineLength_ - 1);
        index_.push_back(GtexIndexNode{key, position_, 0, position_});
        if (QByteArrayView(key) == kEndMarker) {
            scanning_ = false;
        }
        appended = true;
    } else {
        ++position_;
    }
    scanPosition_ = position_;
    return appended;
}

GtexIndexNode* GtexDatabase::Find(QByteArrayView key) {
    int listPosition = 0;
    for (auto it = index_.begin(); it != index_.end(); ++it, ++listPosition) {
        if (QByteArrayView(it->key) == key) {
            if (listPosition > kFrontZone) {
                index_.splice(index_.begin(), index_, it);
            }
            return &*it;
        }
    }
    while (scanning_) {
        if (ScanStep() && QByteArrayView(index_.back().key) == key) {
            return &index_.back();
        }
    }
    return nullptr;
}

void GtexDatabase::Fail(QByteArrayView key) {
    FatalError(QString("GTEX Error !\nThe index '%1' was not found.")
                   .arg(QString::fromLatin1(key.data(), key.size())));
}
