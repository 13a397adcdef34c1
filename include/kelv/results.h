/* The negative results of the one-shot queries and commands. Any other negative result is passed on from the driver's
 * communication module. The calls of a monitoring run, the ink queries, the cartridge check and the links have results
 * of their own, some with the same numbers: the guide for hosts, docs/hosts.md, has a table of every export's. */
#ifndef KELV_RESULTS_H
#define KELV_RESULTS_H

#define KELV_E_FAILED (-1)               /* A missing argument, or a printer that does not answer; see each export. */
#define KELV_E_NO_PRINTER_NAME (-50)     /* The printer's name is null or empty. */
#define KELV_E_NO_BUFFER (-51)           /* A pointer that is to receive the answer is null. */
#define KELV_E_NO_DRIVER (-52)           /* No driver or model (serial ID, firmware: also an unknown printer). */
#define KELV_E_NO_MODULE (-53)           /* The communication module cannot be loaded (status: an unknown printer), */
#define KELV_E_BAD_MODULE (-54)          /* or lacks a function. */
#define KELV_E_NO_STATUS_CHANNEL (-55)   /* The printer offers no channel that gives a status. */
#define KELV_E_OUT_OF_MEMORY (-56)       /* Also: the printer's name cannot be converted to the ANSI code page. */
#define KELV_E_WRONG_MODEL (-57)         /* The printer is not the model that its driver is for. */
#define KELV_E_NO_THREAD (-58)           /* A worker thread cannot be started. */
#define KELV_E_BUFFER_TOO_SMALL (-59)    /* Each function says whether it then gives the size that it needs. */
#define KELV_E_NOT_AVAILABLE (-60)       /* The printer or the driver does not have what was asked for. */
#define KELV_E_PRINTER_BUSY (-61)        /* The printer takes no command just now. */
#define KELV_E_NO_COMMAND (-62)          /* The command is null, */
#define KELV_E_COMMAND_TOO_SHORT (-63)   /* or shorter than two bytes. */
#define KELV_E_NO_REPLY_SIZE (-64)       /* The pointer that is to receive the reply's size is null. */
#define KELV_E_NO_STORED_SERIAL_ID (-65) /* No serial ID has been stored for the printer. */
#define KELV_E_NO_COMMAND_CHANNEL (-66)  /* The printer offers no channel for this kind of command. */
#define KELV_E_NO_BANNER_SETTING (-67)   /* The user has no banner setting for the printer. */
#define KELV_E_NO_INK_ERROR (-68)        /* The printer gives no status, or one that is not an ink error. */
#define KELV_E_INTERNAL (-99)            /* An exception, in the library or in a module of the driver. */

#endif
