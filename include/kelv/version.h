/* The library's version. The DLL's version resource and the CMake package take it from here. */
#ifndef KELV_VERSION_H
#define KELV_VERSION_H

#define KELV_VERSION_MAJOR 1
#define KELV_VERSION_MINOR 0
#define KELV_VERSION_PATCH 0
#define KELV_VERSION_STRING "1.0.0"

#endif
