#include "standins/programs/this_run.h"

#include "platform/files.h"
#include "platform/module.h"
#include "settings/command_option.h"
#include "settings/command_parser.h"

namespace standin::programs {

CString OwnFileName()
{
    return kelv::FileNameOf(kelv::ModulePath(nullptr));
}

CString OptionFileIn(const CString& arguments)
{
    CString file;
    for (const kelv::CommandOption& option : kelv::CCommandParser(arguments.View()).Options()) {
        if (CString(option.name).EqualsNoCase(L"FU"))
            file = option.value;
    }
    return file;
}

Store NoteThisRun(const CString& arguments)
{
    Run run{.commandLine = GetCommandLineW(), .arguments = arguments, .optionFile = OptionFileIn(arguments)};
    if (const auto file = kelv::ReadOptionFile(run.optionFile))
        run.options = file->text;
    STARTUPINFOW startup{.cb = sizeof(startup)};
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        run.show = startup.wShowWindow;
    return AddRun(OwnFileName(), run);
}

} // namespace standin::programs
