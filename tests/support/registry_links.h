#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

// Registry links, which any program may make of a key that it can create, and which Wine follows as Windows does in an
// open and in a path's steps. Wine's RegDeleteKeyW(handle, L"") deletes the handle's own key, where Windows' opens the
// empty name without REG_OPTION_OPEN_LINK and so deletes a link's target. Every path is below HKEY_CURRENT_USER.
namespace rig {

// The kernel's name of the current user's hive: "\REGISTRY\USER\" and the SID of the process's user.
kelv::CString UsersHiveName();

// Makes `link` (below an existing key, or one made here) a link to the key `target`, as a program of the user's may;
// false when the registry refuses.
bool MakeRegistryLink(const kelv::CString& link, const kelv::CString& target);
// The same in the two moves that a program of the user's may make at moments of its choosing: the link key, which is a
// link from then on, and its target, which may be given, changed or removed at any time. Until then an open that
// follows links fails on it.
bool MakeTargetlessRegistryLink(const kelv::CString& link);
bool SetRegistryLinkTarget(const kelv::CString& link, const kelv::CString& target);

// Whether the key is there and is a link, opened as itself: one made a link (REG_OPTION_CREATE_LINK), with a target, a
// missing one or none, and never a plain key for the values that it holds. As the library reads it: an open of the
// key's kernel name that follows links reaches a plain key itself, and a link's target or nothing.
bool IsRegistryLink(const kelv::CString& path);

// Deletes a tree whose keys may be links, each of them itself and never its target, as RegDeleteTreeW does not: under
// Wine only, whose RegDeleteKeyW(handle, L"") it relies on. `path` is below `root`, where it is the only path here that
// is not below HKEY_CURRENT_USER.
bool RemoveKeyTree(HKEY root, const kelv::CString& path);

// Every key of the tree and every value with its type and all of its data, one line each, in the order of their names:
// how a test sees that a tree is whole. A link inside the tree is listed as itself, with its SymbolicLinkValue, and
// not followed. To see that nothing was made beside a link's target either, describe a key that holds the target and
// whatever a create through the link could make, such as the target's parent.
std::vector<kelv::CString> DescribeKeyTree(const kelv::CString& path);

// RegDeleteKeyW as Windows' behaves, for a patch of a module's import: Windows' opens the subkey `name` relative to
// `key` without REG_OPTION_OPEN_LINK, the empty or null name too, so on a link's own handle it deletes the link's
// target (and fails on a link without one), where Wine's deletes the link itself. `deleteKey` is the module's former
// import.
LSTATUS DeleteKeyAsWindows(decltype(&RegDeleteKeyW) deleteKey, HKEY key, const wchar_t* name);

// How many handles are open on the object that `handle` names, `handle` among them, as NtQueryObject's
// ObjectBasicInformation tells any holder of a handle; 0 when it cannot be told.
ULONG OpenHandlesOf(HANDLE handle);

// A program of the user's that makes a step of a path look plain to one look and be a live link under a handle held
// from before: its link `link` has no target at first, so an open that follows links fails on it. Then it renames the
// link away to `moved` (RegRenameKey, which renames a link key itself when given its handle, as Wine does; not tried on
// Windows), makes a plain key under the link's old name, and gives the link `target`. A key of the program's stays
// between the two names in their order, since Wine's NtRenameKey can lose the sibling after which a new name sorts.
class LinkSwap
{
public:
    // The link's name gains a suffix for `moved`: "~b" sorts after "~a", the key between them.
    LinkSwap(const kelv::CString& link, const kelv::CString& target);

    // The targetless link, and the key between the names; false when the registry refuses.
    bool Prepare() const;
    // The moves: the link away, a plain key in its place (false until it could be made), and the link's target, which
    // it may get at once.
    void RenameAway() const;
    bool MakePlainKey() const;
    void Aim() const;
    // The link is still a link, under either name, with its target or, before the last move, without one.
    bool LinkStays() const;

    // The moves for a script that makes one at a moment: the first two at once, then the target.
    std::vector<std::function<void()>> Moves() const;
    // For RacingMoves: the link away and its target, while another thread keeps trying to make the plain key.
    std::vector<std::function<void()>> RacingMoves() const;

    const kelv::CString link;
    const kelv::CString moved;
    const kelv::CString target;
};

// An attacker's script of moves, made one at each call of the library's registry functions that a test sees, from the
// call numbered `first` (0 for the first) on. A test runs it for each `first` from a fresh set-up until the library
// makes fewer calls than that, and so finds the moment whatever the order of the calls.
class MoveScript
{
public:
    MoveScript(std::vector<std::function<void()>> moves, int first) : m_moves(std::move(moves)), m_first(first) {}

    // Called by a patched function before it goes on. Reentrant calls, those of the moves themselves, make no move.
    void AtCall();
    // Whether the library made at least `first` + 1 calls: a later `first` would still find a call to act at.
    bool Started() const { return m_calls > m_first; }
    // Whether every move was made.
    bool Finished() const { return m_made == m_moves.size(); }

private:
    std::vector<std::function<void()>> m_moves;
    int m_first;
    int m_calls = 0;
    std::size_t m_made = 0;
    bool m_isMoving = false;
};

// The same moves made by a program of the user's against the library's registry calls, timed as a real program could:
// a thread of it holds a handle of the key `watched` (the link, or the key that holds it), watches that key's handle
// count, and makes its moves back to back at the `rise`th time that the count rises (0 for the first), after `pause`
// further looks at it; another thread makes the move `repeated`, if any, over and over from the start until it
// succeeds. There is no other hold on the library.
class RacingMoves
{
public:
    struct Timing
    {
        int rise = 0;
        int pause = 0;
    };

    // Round after round, each timing of a table of them.
    static Timing ForRound(int round);

    RacingMoves(const kelv::CString& watched, std::vector<std::function<void()>> moves, Timing timing,
                std::function<bool()> repeated = {});
    // Ends the threads, which make no move after this.
    ~RacingMoves();

    RacingMoves(const RacingMoves&) = delete;
    RacingMoves& operator=(const RacingMoves&) = delete;

private:
    void Race(HKEY watched, ULONG own, const std::vector<std::function<void()>>& moves, Timing timing);

    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    std::thread m_repeater;
};

// Rounds of a race, each from a fresh set-up, until one is lost, `rounds` have run or `deadline` has passed, whichever
// comes first; the verdict rests on each round's outcome alone. `round` gives false when the round was lost.
// Gives the number of the lost round, or -1.
int RaceRounds(int rounds, std::chrono::milliseconds deadline, const std::function<bool(int round)>& round);

} // namespace rig
