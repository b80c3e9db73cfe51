#pragma once
// More followers for one sample account than the sample world gives it (for long paging runs of
// the user lists): new accounts nobody logs in with, each following that account.
#include "Store.h"

namespace service {

// Adds accounts until `accountId` has at least `count` followers (none when it has as many);
// their ids start at `firstId`, skipping ids in use. Returns how many were added.
int addSampleFollowers(Store& store, qint64 accountId, int count, qint64 now, qint64 firstId = 3000000001);

} // namespace service
