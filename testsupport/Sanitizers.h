#pragma once

// Whether the test runs in the sanitizer build (cmake -DKESTROVA_SANITIZE=ON:
// AddressSanitizer and UndefinedBehaviorSanitizer, always together), which the
// compiler tells by AddressSanitizer's mark. There the code runs several
// times slower and the heap is the sanitizer's own: a budget of time is
// stretched, and a test that measures the heap cannot hold.
namespace KTest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// How many times a budget of time or of processor time is stretched.
inline constexpr int kSanitizerSlowdown = kSanitized ? 4 : 1;

}  // namespace KTest
