#include "standins/support/portal.h"

extern "C" int IsExistSupportContent(const wchar_t* driverName, BYTE status, BYTE error, BYTE warning)
{
    return standin::portal::HasContent(driverName, status, error, warning);
}
