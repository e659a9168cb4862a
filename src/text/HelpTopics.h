// Finding the help topic and context number that explain a cell logic.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

class GtexDatabase;

/// Where the help explains a cell: the topic identifier ("IDH011001") and its context number.
struct HelpTopicRef {
    QByteArray topicId;
    int32_t context = -1;
    bool IsValid() const { return !topicId.isEmpty(); }
};

/// Looks a cell logic's name up in the help database; scanEdge selects the scan-edge tables.
/// The name must equal a line's first field exactly. An unknown name gives an invalid ref; a
/// topic that the context table lacks (or whose number does not read as decimal) keeps
/// context -1.
HelpTopicRef FindHelpTopic(GtexDatabase& help, QByteArrayView cellLogicName, bool scanEdge);
