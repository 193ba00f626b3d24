/*
 * Holds the current instrument list and a name index behind one mutex. publish builds both anew
 * and swaps them in, while all_ keeps every instrument object it creates, so earlier pointers stay
 * valid.
 */
#include "InstrumentCollection.h"

namespace zeph {

namespace {
bool same(const IZephInstrument& a, const InstrumentData& b) {
    // Compares every field except the name, which the caller has already matched.
    return b.currency == a.getCurrency() && b.type == a.getType() &&
           b.precision == a.getPrecision() && b.pointSize == a.getPointSize() &&
           b.margin == a.getMargin() && b.contractMultiplier == a.getContractMultiplier();
}
}  // namespace

int InstrumentCollection::size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<int>(current_.size());
}

IZephInstrument* InstrumentCollection::get(int index) const {
    std::lock_guard<std::mutex> lock(mu_);
    if (index < 0 || index >= static_cast<int>(current_.size())) return nullptr;
    return current_[index];
}

IZephInstrument* InstrumentCollection::find(const char* name) const {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> lock(mu_);
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void InstrumentCollection::publish(const std::vector<InstrumentData>& list) {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<ArchiveInstrument*> current;
    std::map<std::string, ArchiveInstrument*> byName;
    for (const InstrumentData& d : list) {
        // Only the current list is searched, so an instrument that was dropped and later listed
        // again gets a fresh object.
        auto old = byName_.find(d.name);
        ArchiveInstrument* inst = nullptr;
        // Example: if EUR/USD's margin changes from 1000 to 2000, a new object is made; the old
        // one stays in all_ and still answers 1000.
        if (old != byName_.end() && same(*old->second, d)) {
            inst = old->second;
        } else {
            all_.push_back(std::make_unique<ArchiveInstrument>(d));
            inst = all_.back().get();
        }
        current.push_back(inst);
        byName[d.name] = inst;
    }
    current_.swap(current);
    byName_.swap(byName);
}

}  // namespace zeph
