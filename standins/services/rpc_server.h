#pragma once

#include <rpc.h>

#include <initializer_list>

namespace standin {

/// The main function of a program that a ServerProcess runs: serves the interface on a named pipe for each entry and,
/// if asked, by local RPC through the endpoint mapper. Gives the program's exit code.
int RunRpcServer(RPC_IF_HANDLE served, std::initializer_list<const wchar_t*> entries, bool localRpc = false);

} // namespace standin
