// Runs a fuzz target over saved inputs without libFuzzer: every file named on
// the command line, and every file inside each folder named, in name order.
// A crash, a sanitizer report or a broken invariant ends the run abnormally.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path p = fs::absolute(argv[i]);
        if (fs::is_directory(p)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (fs::is_regular_file(p)) {
            inputs.push_back(p);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    // Read everything first, then run.
    std::vector<std::vector<std::uint8_t>> data;
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        data.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::printf("%s\n", inputs[i].filename().c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(data[i].data(), data[i].size());
    }
    std::printf("%zu inputs, no fault\n", data.size());
    return 0;
}
