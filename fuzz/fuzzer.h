#pragma once

#include "platform/byte_reader.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// Each fuzzer defines this.
void Fuzz(kelv::ByteSpan input);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz({data, size});
    return 0;
}

// The fuzzer reports an abort with its input.
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Reads every byte, so that AddressSanitizer sees a span that reaches outside its block.
inline void Touch(kelv::ByteSpan bytes)
{
    for (const volatile std::uint8_t& byte : bytes)
        static_cast<void>(std::uint8_t{byte});
}

// In a block of exactly their size, where one byte too far is noticed.
inline kelv::Bytes Joined(kelv::ByteSpan first, kelv::ByteSpan second)
{
    kelv::Bytes all(first.size() + second.size());
    std::ranges::copy(second, std::ranges::copy(first, all.begin()).out);
    return all;
}

inline std::wstring Widened(kelv::ByteSpan bytes)
{
    return {bytes.begin(), bytes.end()};
}
