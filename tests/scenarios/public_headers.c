/* Fails to compile unless the public headers are plain C that needs nothing included before it. */
#include <kelv/kelv.h>
