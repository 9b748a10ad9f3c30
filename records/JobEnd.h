#pragma once

namespace tabulon::records {

// How a sort or filter over a table ended: whole, stopped, or short of the
// memory its result takes, which the program goes on without.
enum class JobEnd { Done, Stopped, OutOfMemory };

}  // namespace tabulon::records
