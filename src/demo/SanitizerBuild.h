// Which sanitizer the code is compiled under: GCC says so by its own macros, clang only
// through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PELLOX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOX_UNDER_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define PELLOX_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELLOX_UNDER_TSAN 1
#endif
#endif
