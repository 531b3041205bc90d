#pragma once

#include "feeds/EventKind.h"
#include "feeds/QuakeEvent.h"

#include <map>
#include <vector>

namespace velmora {

// The catalogue's reports by origin time, in buckets of an hour: the reports within two minutes of a time are
// one or two short lists, and adding one allocates only when its bucket grows. An entry carries what the
// search for nearby reports compares, so that the search looks at no report it does not take.
class ReportTimes {
public:
    struct Entry {
        qint64 time = 0; // ms since the epoch
        qint64 row = 0;
        double latitude = 0;
        double longitude = 0;
        Source source = Source::Usgs;
        EventKind kind = EventKind::Earthquake;
    };

    void insert(const Entry& entry) { buckets[bucketOf(entry.time)].push_back(entry); }

    void erase(qint64 time, qint64 row) {
        const auto bucket = buckets.find(bucketOf(time));
        if (bucket == buckets.end())
            return;
        std::vector<Entry>& list = bucket->second;
        for (Entry& entry : list)
            if (entry.row == row) {
                entry = list.back();
                list.pop_back();
                break;
            }
        if (list.empty())
            buckets.erase(bucket);
    }

    // Calls f(entry) for every entry from `from` to `to`, both included, in no particular order.
    template <typename F> void forEachBetween(qint64 from, qint64 to, F&& f) const {
        const qint64 last = bucketOf(to);
        for (auto bucket = buckets.lower_bound(bucketOf(from)); bucket != buckets.end() && bucket->first <= last; ++bucket)
            for (const Entry& entry : bucket->second)
                if (entry.time >= from && entry.time <= to)
                    f(entry);
    }

    void clear() { buckets.clear(); }

private:
    static constexpr qint64 width = 3'600'000;
    static qint64 bucketOf(qint64 time) { return time / width - (time % width < 0 ? 1 : 0); } // rounded down

    std::map<qint64, std::vector<Entry>> buckets;
};

} // namespace velmora
