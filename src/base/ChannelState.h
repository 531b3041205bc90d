#pragma once

#include <QString>

namespace velmora {

// A file's size as a channel's signature: its decimal text, "-1" for a missing file. Two signatures are equal
// when their texts are; the empty start value differs from every size.
QString signatureOf(qint64 size);

// What a station channel keeps between refreshes, for as long as the program runs. The hidden controls
// Edit_N_MapSize1, Edit_N_MapSize2 and CheckBox_N show it; nothing reads it back from them.
struct StationState {
    QString current;    // of the latest download
    QString archived;   // of the last archived copy; "-1" after a copy that failed
    bool armed = false; // after the first archive that raised no alarm

    void recordDownload(qint64 size) { current = signatureOf(size); }
    // A monitored refresh archives a map whose signature differs from the last archived one.
    bool needsArchive(bool monitored) const { return monitored && current != archived; }
    // The archived copy's size, -1 when the copy failed: the next monitored refresh then archives again.
    void recordArchive(qint64 size) { archived = signatureOf(size); }
    // Whether an archive raises the alarm: once armed, with the alarm switch on. Any other archive arms the
    // channel, so the first one of a run only records the baseline.
    bool alarmDue(bool alarmSwitchOn);
};

// What the quick-report channel keeps: the size of the last page written and whether its baseline was
// taken. The hidden Edit_Info_MapSize and CheckBox_Info show it.
struct QuickReportState {
    QString signature;  // empty until a page was written; a failed refresh leaves it as it is
    bool armed = false; // once the first signature was seen with the alarm switch on

    // A written page's size; true when it changed the signature, which is what the alert runs on.
    bool recordPage(qint64 size);
    // Whether a changed signature raises the alarm. With the switch off nothing happens, not even the
    // baseline; the first change seen with it on only takes the baseline.
    bool alarmDue(bool alarmSwitchOn);
};

} // namespace velmora
