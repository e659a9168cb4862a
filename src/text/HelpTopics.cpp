#include "text/HelpTopics.h"

#include "text/GtexDatabase.h"

namespace {

// The help map's entries. Each body line is two fields joined by one tab; a "#" line ends the
// entry. The scan-edge pair exists because the scan edges share the channel columns' cell
// logics but have pages of their own.
constexpr const char* kTopicKey = "GI_AppItem_Topic_ID";
constexpr const char* kContextKey = "GI_AppItem_Context_ID";
constexpr const char* kTopicKeyScanEdge = "GI_AppItem_Topic_ID_ScanEdge";
constexpr const char* kContextKeyScanEdge = "GI_AppItem_Context_ID_ScanEdge";

// The second field of the first line of `key` whose first field is exactly `name`; empty when
// no line has it.
QByteArray SecondField(GtexDatabase& help, const char* key, QByteArrayView name) {
    for (int i = 0;; ++i) {
        const QByteArray line = help.GetLine(key, i);
        if (line.startsWith('#')) {
            return {};
        }
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0 && QByteArrayView(line).first(tab) == name) {
            return line.mid(tab + 1);
        }
    }
}

}  // namespace

HelpTopicRef FindHelpTopic(GtexDatabase& help, QByteArrayView cellLogicName, bool scanEdge) {
    HelpTopicRef ref;
    if (cellLogicName.isEmpty()) {
        return ref;
    }
    ref.topicId = SecondField(help, scanEdge ? kTopicKeyScanEdge : kTopicKey, cellLogicName);
    if (!ref.IsValid()) {
        return ref;
    }
    const QByteArray context =
        SecondField(help, scanEdge ? kContextKeyScanEdge : kContextKey, ref.topicId);
    bool ok = false;
    const int number = context.toInt(&ok);
    if (ok) {
        ref.context = number;
    }
    return ref;
}
