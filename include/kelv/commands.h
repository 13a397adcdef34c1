/* Passing a host's own commands to a printer, outside any monitoring run. The bytes go out as they are given (to a
 * network printer, inside SNMP), and each call waits up to 20 seconds for the reply. Negative results are those of
 * results.h. */
#ifndef KELV_COMMANDS_H
#define KELV_COMMANDS_H

#include "kelv/base.h"
#include "kelv/results.h"

/* Sends a D4 command of at least two bytes. Returns 0 or a negative code. `*reply` receives the reply's bytes followed
 * by a zero, to be freed with PrD4ReplyFree. Check it: it is null, and its size 0, also with result 0 when the
 * printer's answer was empty or the driver's communication module cannot be started. A printer whose best command
 * channel is not a D4 one (see PrCheckCurrentChannel) gets KELV_E_NO_COMMAND_CHANNEL; PrGetD4CommandResponse also
 * reaches a "NOT_D4" model's command channel. */
KELV_API int PrSendReceiveD4Command(const wchar_t* printerName, const BYTE* command, DWORD commandSize, BYTE** reply,
                                    DWORD* replySize);

/* The same, telling only whether there is a reply. Either of the last two may be null. */
KELV_API BOOL PrGetD4CommandResponse(const wchar_t* printerName, const BYTE* command, DWORD commandSize, BYTE** reply,
                                     DWORD* replySize);

/* As PrSendReceiveD4Command, for a printer that takes remote commands in place of D4 commands. Free the reply with
 * PrRemoteReplyFree. */
KELV_API int PrSendReceiveRemoteCommand(const wchar_t* printerName, const BYTE* command, DWORD commandSize,
                                        BYTE** reply, DWORD* replySize);

/* Null is allowed. */
KELV_API void PrD4ReplyFree(BYTE* reply);
KELV_API void PrRemoteReplyFree(BYTE* reply);

#define KELV_CHANNEL_NONE (-1) /* The printer offers no command channel. */
#define KELV_CHANNEL_D4 0      /* Also: the driver's communication module cannot be started. */
#define KELV_CHANNEL_REMOTE 1

/* Which kind of command the printer takes: one of KELV_CHANNEL_*. */
KELV_API int PrCheckCurrentChannel(const wchar_t* printerName);

/* The same. (A "NOT_D4" model's command channel would count as KELV_CHANNEL_REMOTE here, but it is never the channel
 * that these two find.) */
KELV_API int PrCheckCurrentChannel2(const wchar_t* printerName);

#endif
