// UTF-8 helpers.
#include "platform/text.h"

#include "internal.h"

namespace platform {

// Converts between code points and UTF-8 bytes, with U+FFFD standing in for whatever is not a
// valid character. The decoder turns bytes into code points, chr writes one code point back as one
// to four bytes, and toLower chains the two. Malformed bytes given to toLower therefore come out
// as the three bytes EF BF BD, and its result can be longer than its input.
std::string chr(int code) {
    std::string out;
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    const auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC shows the split into 4, 6 and 6 bits: E2, 82, AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string toLower(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : detail::decodeUtf8(text)) {
        // 0xD7 is the multiplication sign amid the Latin-1 capitals; adding 32 would turn it into
        // the division sign 0xF7.
        if (c >= 'A' && c <= 'Z') {
            c += 32;
        } else if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            c += 32; // Latin-1 capitals: Ä Ö Ü and the rest
        }
        out += chr(static_cast<int>(c));
    }
    return out;
}

namespace detail {

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int extra;
        char32_t c;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // i + extra is the index of the last byte needed. For E2 82 alone that is 2 with n = 2, so
        // E2 becomes U+FFFD, and 82 then becomes another as no lead byte.
        if (i + static_cast<std::size_t>(extra) >= n) {
            out.push_back(0xFFFD); // cut short at the end
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point that needs this many extra bytes. C0 AF decodes to 0x2F, below 0x80,
        // and is refused as overlong.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skip the lead byte alone, so a good character right after it is kept: C3 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace detail
} // namespace platform
