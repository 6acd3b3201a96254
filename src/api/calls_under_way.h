#pragma once

namespace rpc_detail {

// Calls started whose awaiting coroutine has not been resumed yet. Tests wait for none at their
// end, so that no coroutine is left suspended when the program ends.
int callsUnderWay();

} // namespace rpc_detail
