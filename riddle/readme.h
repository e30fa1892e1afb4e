// The read-me text written beside the program when level 3 is solved.
#pragma once
#include <string>
#include <vector>

namespace riddle {

// Its 42 lines, in order, without line ends.
const std::vector<std::string>& ReadMeLines();

// Writes "ReadMe.txt" (or `path`) anew: one byte per character, every line
// ending in CR LF. When it cannot be written, one line on stderr says so and
// the game goes on; returns whether the file was written whole.
bool WriteReadMe(const std::string& path = "ReadMe.txt");

} // namespace riddle
