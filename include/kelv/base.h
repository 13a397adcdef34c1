/* What the declarations of all exports share. */
#ifndef KELV_BASE_H
#define KELV_BASE_H

#include <windows.h>

#ifdef __cplusplus
#define KELV_API extern "C"
#define KELV_ASSERT_SIZE(type, size) static_assert(sizeof(type) == (size), #type " has the wrong size")
#else
#define KELV_API extern
/* A wrong size gives an array of length -1, which C refuses to compile; a right one gives 1. */
#define KELV_ASSERT_SIZE(type, size) typedef char type##_has_the_right_size[sizeof(type) == (size) ? 1 : -1]
#endif

#endif
