#pragma once

// What every fuzz target asserts about a decoder: a failure carries an error text, and a record
// that was read is written in a form that reads back to the very same text.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

template <class Decode>
void checkDecoder(std::string_view text, Decode decode)
{
    const auto decoded = decode(text);
    if (!decoded.ok()) {
        if (decoded.error().isEmpty()) {
            std::fputs("decode failed without an error text\n", stderr);
            std::abort();
        }
        return;
    }
    if constexpr (requires { decoded->encode(); }) {
        const std::string encoded = decoded->encode();
        const auto again = decode(encoded);
        if (!again.ok() || again->encode() != encoded) {
            std::fprintf(stderr, "written record does not read back: %s\n", encoded.c_str());
            std::abort();
        }
    }
}

inline std::string_view fuzzText(const unsigned char *data, size_t size)
{
    return std::string_view(reinterpret_cast<const char *>(data), size);
}
