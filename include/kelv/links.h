/* Web links for support and for ordering supplies. */
#ifndef KELV_LINKS_H
#define KELV_LINKS_H

#include "kelv/base.h"

/* The categories whose link a driver can fix. The driver's URL service answers for any other number. */
#define KELV_LINK_BUY_INK 2 /* May carry the supply levels, for which the printer is asked. */
#define KELV_LINK_SUPPORT 6
#define KELV_LINK_SMART_ORDER 7 /* May carry usage data, and first ask the user's consent in a dialog. */
#define KELV_LINK_ORDER_INTRO 11
#define KELV_LINK_PART_ERROR 29
#define KELV_LINK_MAIL 38 /* May carry the supply levels. */
#define KELV_LINK_PART_BANNER 65

#define KELV_LINK_OK 0
#define KELV_LINK_NONE 1 /* No link, or none to be had: a pointer that is to receive it is null. */
#define KELV_LINK_BUFFER_TOO_SMALL 2
#define KELV_LINK_NO_PRINTER (-1) /* A name is missing, and no export has yet named the process's printer in full. */

/* Copies the link of a category into `url`. `additional` is a piece of a query, such as "CLK=1", or null. `*size` is
 * the buffer's size in bytes; if there is a link, it becomes the link's, terminator included. A buffer that is null or
 * too small is left alone. A null `size` gives KELV_LINK_NONE. The link is looked up in the driver named, also for a
 * printer that does not exist. Once the process's printer is named in full, a missing name no longer gives
 * KELV_LINK_NO_PRINTER: without the driver's name there is no link (KELV_LINK_NONE), and the support link needs no
 * other name. */
KELV_API int PrGetGoNorvoUrl(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                             const wchar_t* modelId, int category, const wchar_t* additional, int* size, wchar_t* url);

/* The same in a new buffer, to be released with PrGoNorvoUrlFree, which allows null. Without a link, `*url` is null and
 * `*size` 0; a null `size` or `url` gives KELV_LINK_NONE and no buffer.
 * For some models the two ordering links also carry the printer's serial ID. */
KELV_API int PrGetGoNorvoUrl2(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                              const wchar_t* modelId, BYTE category, const wchar_t* additional, DWORD* size,
                              wchar_t** url);
KELV_API void PrGoNorvoUrlFree(wchar_t* url);

/* The same for a caller that knows only the printer's name; -1 when it has no driver or model. `click` goes into the
 * link of category 2 as "CLK=". Release the link with PrGoNorvoUrlFreeForDriver, which allows null. */
KELV_API int PrGetGoNorvoUrlForDriver(const wchar_t* printerName, BYTE category, DWORD click, DWORD* size,
                                      wchar_t** url);
KELV_API void PrGoNorvoUrlFreeForDriver(wchar_t* url);

/* Keeps a serial text for the life of the process, in place of the last. FALSE when it is null or empty. */
KELV_API BOOL PrSetSerialData(const wchar_t* serialData);

#endif
