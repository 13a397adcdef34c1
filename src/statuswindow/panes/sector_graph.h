#pragma once

#include "statuswindow/panes/graph_wnd_base.h"

#include <cstdint>
#include <mutex>
#include <span>

namespace kelv {

// A gauge for the ink that remains: half an ellipse, filled from the left, with a needle. Any thread may change what
// it shows.
class CSectorGraph : public CGraphWndBase
{
public:
    enum class State {
        Neutral,  // grey, with the needle; how a new graph starts
        Blank,    // neither wedge nor needle
        Normal,   // wedge and needle
        Low,      // Normal, with the low mark
        End,      // Normal, with the end mark
        BlankEnd, // Blank, with the end mark
        Hatched,
    };

    using CGraphWndBase::Create;
    // Takes the place and the identifier of one of the dialog's controls, and hides that.
    bool Create(HWND dialog, UINT placeholderId, DWORD style);

    // Shows the lowest of the levels. The first of them does not count.
    void SetLevels(std::span<const std::int32_t> levels);
    // Turning any state off gives Normal.
    void SetState(State state, bool on = true);
    // Levels up to this one are drawn in the warning colour.
    void SetLowThreshold(int level);

private:
    struct Look
    {
        State state = State::Neutral;
        int level = 0;
        int lowThreshold = 0;
    };

    template <typename Value>
    void Change(Value Look::* member, Value value);
    void Paint(HDC dc) override;
    void DrawMark(HDC dc, UINT iconId, const RECT& client);

    std::mutex m_lock;
    Look m_look; // guarded by m_lock
    UINT m_loadedIconId = 0;
    UniqueIcon m_icon;
};

} // namespace kelv
