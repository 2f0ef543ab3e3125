// How the loop sleeps until something happens: an event arrives or the time given is up. On a
// desktop the thread sleeps in SDL; in a browser the page's one thread must go back to the
// browser meanwhile, or nothing would arrive. Platform-internal.
#pragma once

namespace detail {

// Returns when an event is queued or TimeoutMs has passed (-1: only an event ends the wait).
// May return early: the loop looks at the queue and its deadlines again either way.
void WaitForEvent(int TimeoutMs);

}  // namespace detail
