// The program of the print-monitor service. Procedures of unknown meaning are only noted, or refused.
#include "platform/format.h"
#include "qoma_rpc.h"
#include "standins/print_monitor/monitor_state.h"
#include "standins/services/rpc_server.h"

#include <memory>

using namespace standin::print_monitor;

namespace {

struct Client
{
    std::uintptr_t handle = 0;
};

Client& ClientOf(QOMA_CONTEXT* context)
{
    return *static_cast<Client*>(*context);
}

ProgressHandle Of(QOMA_CONTEXT* context)
{
    return {Side::Service, ClientOf(context).handle};
}

standin::ByteSpan Array(const byte* data, int size)
{
    return {data, static_cast<std::size_t>(size)};
}

} // namespace

__int3264 Serve_QOMA_RPC_Load(handle_t, QOMA_CONTEXT* context, const wchar_t*, const wchar_t*)
{
    *context = std::make_unique<Client>().release();
    State().Add(kServiceClients);
    return 1;
}

int Serve_QOMA_RPC_Free(QOMA_CONTEXT* context)
{
    const std::unique_ptr<Client> client(static_cast<Client*>(std::exchange(*context, nullptr)));
    State().Add(kServiceClients, -1);
    return 1;
}

// A client that just goes away stays counted, so that a test can tell.
void __RPC_USER QOMA_CONTEXT_rundown(QOMA_CONTEXT context)
{
    const std::unique_ptr<Client> client(static_cast<Client*>(context));
}

__int3264 Serve_QOMA_RPC_Open(QOMA_CONTEXT* context, const wchar_t* printer, const wchar_t* port, int level, int size,
                              const byte* jobId)
{
    const std::uint32_t job = kelv::ByteReader(Array(jobId, size)).LittleEndian32().value_or(0);
    ClientOf(context).handle = ProgressHandle::Open(Side::Service, printer, port, level, job);
    return static_cast<__int3264>(ClientOf(context).handle);
}

int Serve_QOMA_RPC_Close(QOMA_CONTEXT* context)
{
    return Of(context).Close();
}

int Serve_QOMA_RPC_Test(QOMA_CONTEXT* context)
{
    return Of(context).CurrentJob() != 0;
}

int Serve_QOMA_RPC_GetCurrentJob(QOMA_CONTEXT* context)
{
    return static_cast<int>(Of(context).CurrentJob());
}

int Serve_QOMA_RPC_TestJob(QOMA_CONTEXT* context, int job)
{
    return Of(context).IsInProgress(job);
}

int Serve_QOMA_RPC_SetJobInfo(QOMA_CONTEXT* context, int job, int information, int size, const byte* data)
{
    return Of(context).Write(job, information, Array(data, size));
}

int Serve_QOMA_RPC_GetJobInfo(QOMA_CONTEXT* context, int job, int information, int size, byte* data, int* needed)
{
    return Of(context).Read(job, information, {data, static_cast<std::size_t>(size)},
                            *reinterpret_cast<std::uint32_t*>(needed));
}

int Serve_QOMA_RPC_StartProgress(QOMA_CONTEXT* context, int job)
{
    return Of(context).Note(job, L"start");
}

int Serve_QOMA_RPC_EndProgress(QOMA_CONTEXT* context, int job)
{
    return Of(context).Note(job, L"end");
}

__int3264 Serve_QOMA_RPC_OpenA(QOMA_CONTEXT* context, const char* printer, const char* port, int level, int,
                               const byte*)
{
    using kelv::FormatText;
    ClientOf(context).handle =
        ProgressHandle::Open(Side::Service, FormatText(L"%s", printer), FormatText(L"%s", port), level, 0);
    return static_cast<__int3264>(ClientOf(context).handle);
}

int Serve_QOMA_RPC_CloseA(QOMA_CONTEXT* context)
{
    return Of(context).Close();
}

int Serve_QOMA_RPC_Ordinal100(QOMA_CONTEXT* context, int job, int size, const byte* data)
{
    return Of(context).Note(job, kelv::FormatText(L"ordinal 100, %s", kelv::AsText(Array(data, size))));
}

int Serve_QOMA_RPC_Ordinal101(QOMA_CONTEXT* context, int job)
{
    return Of(context).Note(job, L"ordinal 101");
}

int Serve_QOMA_RPC_Ordinal201(QOMA_CONTEXT* context, int job, int second, int third)
{
    return Of(context).Note(job, kelv::FormatText(L"ordinal 201, %d, %d", second, third));
}

__int3264 Serve_QOMA_RPC_LoadA(handle_t, QOMA_CONTEXT* context, const char*, const char*)
{
    *context = nullptr;
    return 0;
}

__int3264 Serve_QOMA_RPC_Procedure5(QOMA_CONTEXT*, const char*, const char*, int, int, const byte*)
{
    return 0;
}

int Serve_QOMA_RPC_Procedure18(QOMA_CONTEXT*)
{
    return 0;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    return standin::RunRpcServer(Serve_QomaRpcInterface_v1_0_s_ifspec, {kServiceEntry, kelv::kDefaultMonitorService});
}
