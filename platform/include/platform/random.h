// The seeded random generator.
#pragma once

namespace platform {

void seedRnd(int seed);
// A uniform real in [0, 1).
double rnd();
// A uniform integer from lo to hi, both included.
int rand(int lo, int hi);

} // namespace platform
