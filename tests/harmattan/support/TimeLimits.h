#pragma once

namespace VelomirTest {

// The bounds of the application-layer tests' waits, generous for a loaded machine; a test that passes waits only
// as long as the code takes.

// A connection attempt: the adapter reset's fixed waits and the whole set-up of the vehicle communication.
constexpr int ATTEMPT_MS = 20000;
// A request of a page or a data model and its answer, with the requests queued before it.
constexpr int ANSWER_MS = 10000;
// A page sliding in or out of the page stack.
constexpr int PAGE_MS = 5000;

} // namespace VelomirTest
