/*
 * Error objects free themselves on their last release; setError hands a new one to any non-null
 * slot.
 */
#include "ZephErrorImpl.h"

namespace zeph {

long ZephErrorImpl::release() {
    long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void setError(IZephError** slot, const std::string& text) {
    if (slot) *slot = new ZephErrorImpl(text);
}

}  // namespace zeph
