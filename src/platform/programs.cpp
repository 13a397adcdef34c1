#include "platform/programs.h"

namespace kelv {

CString QuoteArgument(const CString& argument)
{
    // Backslashes are special only before a quote, the closing one included.
    CString quoted = L"\"";
    int backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'"')
            quoted += CString(L'\\', backslashes + 1);
        backslashes = character == L'\\' ? backslashes + 1 : 0;
        quoted += character;
    }
    return quoted + CString(L'\\', backslashes) + L'"';
}

CommandLine& CommandLine::Literal(const CString& arguments)
{
    if (!m_arguments.IsEmpty() && !arguments.IsEmpty())
        m_arguments += L' ';
    m_arguments += arguments;
    return *this;
}

CommandLine& CommandLine::Quoted(const CString& argument)
{
    return Literal(QuoteArgument(argument));
}

CommandLine& CommandLine::Options(const OptionText& options)
{
    m_hasValidOptions = m_hasValidOptions && options.IsValid();
    return Literal(options.Join(L" "));
}

bool CommandLine::IsValid() const
{
    return !m_program.IsEmpty() && m_program.Find(L'"') < 0 && m_hasValidOptions;
}

CString CommandLine::Text() const
{
    if (!IsValid())
        return {};
    const CString program = L"\"" + m_program + L"\"";
    return m_arguments.IsEmpty() ? program : program + L' ' + m_arguments;
}

UniqueHandle StartProgram(const CommandLine& command, const StartOptions& options)
{
    if (!command.IsValid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    STARTUPINFOW startup{.cb = sizeof(startup)};
    if (options.passesOwnStartup)
        GetStartupInfoW(&startup);
    if (options.show != SW_SHOWDEFAULT) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(options.show);
    }
    CString text = command.Text();
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(command.Program(), text.GetBuffer(0), nullptr, nullptr, FALSE, options.creationFlags, nullptr,
                        options.folder, &startup, &started))
        return {};
    const UniqueHandle thread(started.hThread);
    return UniqueHandle(started.hProcess);
}

} // namespace kelv
