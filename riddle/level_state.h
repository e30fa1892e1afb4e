// The puzzle state of the eight levels, made on first use of each level.
#pragma once

namespace riddle {

struct LevelState {
};

} // namespace riddle
