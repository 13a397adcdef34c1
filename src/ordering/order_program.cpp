/*
 * Builds the order program's printer options from the application's shared baseInfo and starts the
 * program with them in an option file, logging the outcome.
 */
#include "ordering/order_program.h"

#include "app/application.h"
#include "common/temp_file.h"
#include "common/trace_log.h"

namespace kelv {

// The printer must already be set in baseInfo, whose names are used unchecked.
void AddPrinterOptions(OptionText& options)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    options.Value(L" /P", printer.printerName)
        .Value(L" /D", printer.driverName)
        .Value(L" /M", printer.modelId)
        .Value(L" /O", printer.portName);
}

bool StartOrderProgram(const CString& program, const OptionText& options)
{
    const CNestLog log(L"StartOrderProgram");
    const bool started = StartWithOptionFile(program, options);
    log.Write(started ? L"started %s\n" : L"error : cannot start %s\n", program);
    return started;
}

} // namespace kelv
