#pragma once

#include <ctime>
#include <optional>

namespace kelv {

// Keeps a pane from drawing the same state more often than every few seconds, which would flicker.
template <typename State>
class RedrawGuard
{
public:
    static constexpr std::time_t kQuietSeconds = 6;

    // True when `state` is to be drawn now; it then counts as drawn.
    bool Admit(const State& state, std::time_t now = std::time(nullptr))
    {
        if (m_drawn == state && now >= m_drawnAt && now - m_drawnAt < kQuietSeconds)
            return false;
        m_drawn = state;
        m_drawnAt = now;
        return true;
    }

    // Admits the next state, whatever it is.
    void Reset() { m_drawn.reset(); }

private:
    std::optional<State> m_drawn;
    std::time_t m_drawnAt = 0;
};

} // namespace kelv
