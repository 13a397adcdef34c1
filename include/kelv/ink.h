/* Questions about a printer's inks and cartridges, which need no monitoring run. A process serves one printer model.
 *
 * The four record queries take a level, which must be 1, and the size of `data` in bytes. Ask with a size of 0 first:
 * the answer is KELV_INK_E_BUFFER_SIZE with the size needed. A call that succeeds returns 0 and leaves `size` alone.
 * Every text in a record is terminated, and cut if need be. */
#ifndef KELV_INK_H
#define KELV_INK_H

#include "kelv/base.h"

/* Other negative results come from the communication module or the chip check: -1 for another model, and also for a
 * printer that does not answer, -61 when no channel opens, -62 without the communication module, -63 without a usable
 * status, -64 to -66 when the chips cannot be read. */
#define KELV_INK_E_NULL_ARGUMENT (-50)
#define KELV_INK_E_EMPTY_NAME (-51)
#define KELV_INK_E_UNKNOWN_PRINTER (-52) /* The spooler knows no driver for the name; see -69. */
#define KELV_INK_E_WRONG_MODEL (-55)     /* Only PrGetInkStatusEx, also for no answer; the others give -1. */
#define KELV_INK_E_NO_PROFILE (-56)
#define KELV_INK_E_BUFFER_SIZE (-57)
#define KELV_INK_E_LEVEL (-58) /* `supportedLevel`, unless null, receives 1. */
#define KELV_INK_E_NO_COMMUNICATION (-60)
#define KELV_INK_E_NO_CHANNEL (-61)
#define KELV_INK_E_UNKNOWN_COLOR (-68)
/* The driver's registry module does not load for the printer: so also a printer that does not exist, while no
 * driver's module stays loaded. An ink query loads one only for its own length; a call given all four names of an
 * installed printer (see docs/hosts.md) loads its driver's for the rest of the process. From then on such a name gives
 * -52, and -99 from PrGetInkStatus and PrGetInkStatusEx until the process has read a model's data. PrGetStaticInkInfo
 * gives -99 for it in every case. */
#define KELV_INK_E_NO_DRIVER_SETTINGS (-69)
#define KELV_INK_E_NO_RESOURCES (-71)
#define KELV_INK_E_BUSY (-72) /* Another thread or process is asking a printer: try again later. */
#define KELV_INK_E_NO_MODEL_DATA (-73)
#define KELV_INK_E_FAILED (-99)

/* A colour code is any combination of these. */
#define KELV_COLOR_BLACK 0x1u
#define KELV_COLOR_CYAN 0x2u
#define KELV_COLOR_MAGENTA 0x4u
#define KELV_COLOR_YELLOW 0x8u
#define KELV_COLOR_LIGHT_CYAN 0x10u
#define KELV_COLOR_LIGHT_MAGENTA 0x20u
#define KELV_COLOR_DARK_YELLOW 0x40u
#define KELV_COLOR_LIGHT_BLACK 0x80u
#define KELV_COLOR_MATTE_BLACK 0x100u
#define KELV_COLOR_RED 0x200u
#define KELV_COLOR_BLUE 0x400u
#define KELV_COLOR_CLEAR 0x800u
#define KELV_COLOR_LIGHT_LIGHT_BLACK 0x1000u
#define KELV_COLOR_ORANGE 0x2000u
#define KELV_COLOR_GREEN 0x4000u
#define KELV_COLOR_SINGLE 0x80000000u

#define KELV_CHIP_NOT_GENUINE 0
#define KELV_CHIP_GENUINE 1
#define KELV_CHIP_NOT_CHECKED 255

typedef struct KelvSpecInfo
{
    DWORD dwTimeOut;  /* Always 20. */
    WCHAR QOWVER[16]; /* This and the rest are from the model profile. */
    WCHAR DRVNAME[260];
    BYTE byCsic; /* 1 when the cartridges have chips, */
    BYTE IInum;  /* and how many there are. */
    BYTE MaintenanceTankNum;
    BYTE reserved;
} KelvSpecInfo;
KELV_ASSERT_SIZE(KelvSpecInfo, 560);

/* What the driver says of its model. `data` is one KelvSpecInfo. */
KELV_API int PrGetKelvSpec(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size);

typedef struct StaticInkInfo
{
    WCHAR szName[20]; /* The product codes of the cartridges that fit, joined by "/". */
    DWORD dwColorCode;
} StaticInkInfo;
KELV_ASSERT_SIZE(StaticInkInfo, 44);

/* The model's ink slots; the printer is not asked. `data` is a StaticInkInfo for each. A printer that does not exist
 * gives KELV_INK_E_FAILED, also to a size query. For a printer of another model the slots are those of the model whose
 * data the process loaded first. */
KELV_API int PrGetStaticInkInfo(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size);

typedef struct IcStatus
{
    WCHAR szName[20];  /* The product code. */
    DWORD dwColorCode; /* 0, with an empty name, for a cartridge that the model does not know. */
    BYTE byRemain;     /* Percent left; above 100, the printer's letter for why there is no level. */
    BYTE byCondition;  /* 0 good, 1 low, 2 empty; any other value is a fault. */
    BYTE byGenuine;    /* KELV_CHIP_* */
    BYTE byCapacity;   /* The printer's code for the cartridge's size; 255 when it has none. */
} IcStatus;
KELV_ASSERT_SIZE(IcStatus, 48);

typedef struct MaintenanceTankStatus
{
    BYTE byLevel; /* As byRemain; 255 when not known. */
    BYTE byState; /* As byCondition, where 1 is nearly full and 2 is full. */
} MaintenanceTankStatus;
KELV_ASSERT_SIZE(MaintenanceTankStatus, 2);

/* The caller owns both arrays. Their sizes are in bytes: in, the room; out, what was written or is needed. When `size`
 * is below the block's, the sizes needed are written into those of the two fields that lie within `size` bytes. */
typedef struct InkStatusInfo
{
    BYTE byChipChecked;
    BYTE reserved1[3];
    DWORD dwIcStatusSize;
    IcStatus* lpIcStatus;
    BYTE serialNumber[10]; /* Not terminated; all 255 when the printer sends none. */
    BYTE reserved2[2];
    DWORD dwMaintenanceSize;
    MaintenanceTankStatus* lpMaintenance; /* Null leaves the boxes out, but see PrGetInkStatus. */
} InkStatusInfo;
KELV_ASSERT_SIZE(InkStatusInfo, 40);

/* Reads the state of every ink. `data` is one InkStatusInfo: pass it zeroed to learn the sizes of its arrays.
 * On a model with maintenance boxes `dwMaintenanceSize` must be at least the size asked for, also when `lpMaintenance`
 * is null: a smaller one gives KELV_INK_E_BUFFER_SIZE. The boxes read as not known (255) unless their array has exactly
 * the size asked for and the model profile has been read in this process. Call PrGetGoNorvoUrl for KELV_LINK_SUPPORT
 * with a null `url` once first, which reads it at once whether or not there is a link. PrStartView reads it (unless it
 * refuses at once), and so do PrGetGoNorvoUrl, PrGetGoNorvoUrl2, PrGetGoNorvoUrlForDriver, PrSmrtTremaxPopUp, the
 * genuine-cartridge checks, PrIsAcceptPromotion2, PrIsRetryPromotion, PrQoPromoMsgDlg, PrQoPromoMsgDlg2 and
 * PrFirstPromoDlg. A monitoring run and the other queries of this header do not read it. */
KELV_API int PrGetInkStatus(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size);

typedef struct IcStatusEx
{
    BYTE byGenuine; /* KELV_CHIP_GENUINE also for a chip that could not be read. */
    BYTE reserved1;
    WCHAR Logo[20];   /* The vendor that the chip names. */
    WCHAR szName[20]; /* The product code; empty for a chip that the driver does not know. */
    WORD reserved2;
    DWORD dwColorCode;
    BYTE byYear; /* Of production; 255 when not known. */
    BYTE byMonth;
    WORD reserved3;
} IcStatusEx;
KELV_ASSERT_SIZE(IcStatusEx, 92);

typedef struct InkStatusExInfo
{
    DWORD dwChipChecked;
    DWORD dwIcStatusExSize; /* As the sizes of InkStatusInfo. */
    IcStatusEx* lpIcStatusEx;
} InkStatusExInfo;
KELV_ASSERT_SIZE(InkStatusExInfo, 16);

/* Reads the chip of every cartridge, which takes half a second for each. `data` is one InkStatusExInfo. */
KELV_API int PrGetInkStatusEx(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size);

/* Whether the printer is on a network (1 or 0), and the polling period that the driver sets for such a connection. */
KELV_API int PrGetKelvMonitorTimer(const WCHAR* printerName, DWORD* network, DWORD* period);

/* The names of the colours of a colour code in the user's language, joined by "/". `size` is in characters, and
 * counts the terminator. The codes have no photo black: such a cartridge has KELV_COLOR_BLACK and is named "Black",
 * where the status window, which names cartridges from the model's data, says "Photo Black", as does
 * PrGetInkRelatedString for a cartridge that has run out. */
KELV_API int PrGetInkName(const WCHAR* printerName, DWORD colorCode, WCHAR* name, DWORD* size);

/* Reads one status and sets bit i of `mask` for each slot i whose cartridge is not genuine. Returns the number of
 * slots; 0 when nothing could be judged or `mask` is null; -58 when no thread could be started. Whatever the result,
 * free a reply that was stored in `status` with PrReleasePrinterStatus. */
KELV_API int PrGetGenuineCartridge(const WCHAR* printerName, BYTE** status, DWORD* mask);

#endif
