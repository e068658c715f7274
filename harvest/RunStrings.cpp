/*
 * Copies one string in or out per call; name indexes the array unchecked, so kCount is not valid.
 */
#include "harvest/RunStrings.h"

namespace daypaper::harvest {

QString RunStrings::get(Name name) const {
    std::lock_guard guard(lock_);
    return values_[name];
}

void RunStrings::set(Name name, const QString& value) {
    std::lock_guard guard(lock_);
    values_[name] = value;
}

}  // namespace daypaper::harvest
