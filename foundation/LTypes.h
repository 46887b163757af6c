#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-width names used throughout the library.
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Size of the fixed text buffers that names, paths and most fields travel in:
// at most 259 bytes and a terminating zero.
inline constexpr u64 kLTextSize = 260;
