// Clang's thread-safety attributes, checked by the `tsa` build
// (-Wthread-safety -Werror); other compilers see nothing.
//
// A field that a lock guards says so (GUARDED_BY, PT_GUARDED_BY for what a
// pointer points to); a function that needs a lock held says REQUIRES, one
// that takes it itself EXCLUDES. NO_THREAD_SAFETY_ANALYSIS is for a function
// whose locking the analysis cannot follow; give the reason beside it.
#pragma once

#if defined(__clang__)
#define LODESTAR_THREAD_ATTRIBUTE(...) __attribute__((__VA_ARGS__))
#else
#define LODESTAR_THREAD_ATTRIBUTE(...)
#endif

#define CAPABILITY(x) LODESTAR_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY LODESTAR_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) LODESTAR_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) LODESTAR_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) LODESTAR_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) LODESTAR_THREAD_ATTRIBUTE(requires_shared_capability(__VA_ARGS__))
#define EXCLUDES(...) LODESTAR_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) LODESTAR_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) LODESTAR_THREAD_ATTRIBUTE(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) LODESTAR_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) LODESTAR_THREAD_ATTRIBUTE(release_shared_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) LODESTAR_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define TRY_ACQUIRE_SHARED(...) \
  LODESTAR_THREAD_ATTRIBUTE(try_acquire_shared_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) LODESTAR_THREAD_ATTRIBUTE(assert_capability(x))
#define RETURN_CAPABILITY(x) LODESTAR_THREAD_ATTRIBUTE(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS LODESTAR_THREAD_ATTRIBUTE(no_thread_safety_analysis)
