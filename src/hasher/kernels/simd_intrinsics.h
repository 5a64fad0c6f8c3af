#pragma once
// <immintrin.h> for the kernel files. GCC 12's AVX-512 headers make "undefined" vectors by
// initialising a variable with itself (`__m512i __Y = __Y;`); with the sanitizers on, the
// uninitialised-variable warnings fire on those lines of the compiler's own headers wherever
// the intrinsics are inlined. They are silenced for the header's lines only.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__  // clang has no such warning, and would warn about the unknown name
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
