#pragma once

#include "platform/thread.h"
#include "support/diagnostics.h"
#include "support/wait.h"

#include <optional>
#include <type_traits>

namespace rig {

// Makes a blocking call, such as one that shows a dialog, on a thread of its own while the test plays the user.
template <typename Result>
class Background
{
public:
    explicit Background(std::function<Result()> call) : m_thread([this, call] { m_result = call(); }) {}
    ~Background() { Join(); }

    bool IsDone() const { return !m_thread.IsRunning(); }

    // Ends the case when the call does not return in time.
    Result Join()
    {
        if (!WaitUntil([this] { return IsDone(); }))
            AbortCase(L"a background call did not return");
        if (!m_result)
            AbortCase(L"a background call threw an exception");
        return *m_result;
    }

private:
    std::optional<Result> m_result;
    kelv::Thread m_thread;
};

template <typename Call>
Background(Call) -> Background<std::invoke_result_t<Call>>;

} // namespace rig
