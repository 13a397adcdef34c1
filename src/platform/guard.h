#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace kelv {

// Runs the library's own code at a border that no C++ exception may cross: an export, a window procedure, a callback.
template <typename Body>
auto GuardExport(std::invoke_result_t<Body> failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

template <typename Body>
void GuardExport(Body&& body) noexcept
{
    try {
        body();
    } catch (...) { // NOLINT(bugprone-empty-catch): there is nobody to tell
    }
}

std::optional<std::uint32_t> CatchAnyException(void (*call)(void*), void* context);

// Makes a call into another party's module or through RPC. Gives the code of the C++ or structured exception that it
// raised, or nothing when it returned. A structured exception runs no destructors, so `call` should own nothing.
template <typename Call>
std::optional<std::uint32_t> TryForeignCall(Call call) noexcept
{
    return CatchAnyException([](void* context) { (*static_cast<Call*>(context))(); }, &call);
}

// The call's result, or `failure` when it raised an exception.
template <typename Call>
auto GuardForeignCall(std::invoke_result_t<Call> failure, Call call) noexcept
{
    TryForeignCall([&] { failure = call(); });
    return failure;
}

// The same for an entry point, which may also be missing.
template <typename Result, typename... Parameters, typename... Arguments>
Result CallEntry(std::type_identity_t<Result> failure, Result (*entry)(Parameters...),
                 Arguments&&... arguments) noexcept
{
    return entry ? GuardForeignCall(failure, [&] { return entry(std::forward<Arguments>(arguments)...); }) : failure;
}

} // namespace kelv
