/* Facts about the printer model. They are known once another export has read the model's data, and then stay the same
 * for the life of the process. Until then every number is 0. */
#ifndef KELV_MODEL_H
#define KELV_MODEL_H

#include "kelv/base.h"

/* The number by which the driver's data identifies the model. */
KELV_API int GetPrinterTypeID(void);

#define KELV_COUNTRY_NONE 0
#define KELV_COUNTRY_J 1
#define KELV_COUNTRY_A_OR_W 2

/* The group of the driver's region code: one of KELV_COUNTRY_*. */
KELV_API int GetCountryID(void);

/* The model's gray-out threshold for ink. */
KELV_API int GetInkGrayOut(void);

/* The slots, counted from 1, of the two inks between which a large-format printer switches; 0 where there is none.
 * Either pointer may be null. Always returns TRUE. */
KELV_API BOOL GetInkSelectNumber(UINT* first, UINT* second);

/* Reserved: always 0. */
KELV_API int GetPrinterModel(void);

#endif
