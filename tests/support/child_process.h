#pragma once

#include "platform/programs.h"
#include "support/wait.h"

#include <optional>
#include <vector>

// Defines a part that another process of this test program can play; see rig::Process::StartRole. The body has
// `arguments` and returns the exit code.
#define RIG_ROLE(name)                                                                                                 \
    static int RigRole##name([[maybe_unused]] const std::vector<kelv::CString>& arguments);                            \
    static const bool kRigRole##name = ::rig::RegisterRole(L## #name, RigRole##name);                                  \
    static int RigRole##name([[maybe_unused]] const std::vector<kelv::CString>& arguments)

namespace rig {

using Role = int (*)(const std::vector<kelv::CString>& arguments);

bool RegisterRole(const wchar_t* name, Role role);
Role FindRole(const kelv::CString& name);

// Another process, which shares the case's registry, files and output. It is ended with this object.
class Process
{
public:
    explicit Process(const kelv::CommandLine& command, const kelv::StartOptions& options = {});
    static Process StartRole(const wchar_t* name, const std::vector<kelv::CString>& arguments = {},
                             const kelv::StartOptions& options = {});
    Process(Process&&) = default;
    ~Process() { Kill(); }

    // The exit code, or nothing when the process is still running at the deadline.
    std::optional<int> Wait(std::chrono::milliseconds deadline = TimeBound(kDeadline)) const;
    bool IsRunning() const;
    void Kill();
    HANDLE Get() const { return m_process.Get(); }

private:
    kelv::UniqueHandle m_process;
};

} // namespace rig
