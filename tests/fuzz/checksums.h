// Mending the checksums of mutated PNG chunks and Ogg pages, so most mutated
// inputs get past the checksum tests into the decoders behind them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// PNG's CRC-32 (reflected, polynomial 0xEDB88320, inverted before and after).
inline std::uint32_t pngCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// Ogg's CRC-32 (not reflected, polynomial 0x04C11DB7, starting from 0).
inline std::uint32_t oggCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= static_cast<std::uint32_t>(p[i]) << 24;
        for (int k = 0; k < 8; ++k) c = (c << 1) ^ (0x04c11db7u & (0u - (c >> 31)));
    }
    return c;
}

// Rewrites the CRC of every whole chunk after the signature.
inline void mendPngChunks(std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    while (pos + 12 <= size) {
        const std::uint32_t length = be32(data + pos);
        if (length > size - pos - 12) break;
        putBe32(data + pos + 8 + length, pngCrc(data + pos + 4, 4 + static_cast<std::size_t>(length)));
        pos += 12 + static_cast<std::size_t>(length);
    }
}

// Rewrites the checksum of every whole page that starts with "OggS".
inline void mendOggPages(std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    while (pos + 27 <= size) {
        const std::uint8_t* p = data + pos;
        if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S') {
            ++pos;
            continue;
        }
        const std::size_t segments = p[26];
        if (pos + 27 + segments > size) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += p[27 + i];
        const std::size_t length = 27 + segments + body;
        if (pos + length > size) break;
        std::uint8_t* crc = data + pos + 22;
        crc[0] = crc[1] = crc[2] = crc[3] = 0;
        const std::uint32_t c = oggCrc(data + pos, length);
        // Stored least significant byte first.
        for (int i = 0; i < 4; ++i) crc[i] = static_cast<std::uint8_t>(c >> (8 * i));
        pos += length;
    }
}

} // namespace fuzz

#ifdef STUDIO_LIBFUZZER
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// libFuzzer's own mutation, then the checksums mended, except for one input in
// eight, which keeps the checksum errors in the run.
#define FUZZ_MENDING_MUTATOR(mend)                                                                             \
    extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,  \
                                                   unsigned int seed) {                                        \
        const std::size_t n = LLVMFuzzerMutate(data, size, maxSize);                                           \
        if (seed % 8 != 0) mend(data, n);                                                                      \
        return n;                                                                                              \
    }
#else
#define FUZZ_MENDING_MUTATOR(mend)
#endif
