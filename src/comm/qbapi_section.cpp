#include "comm/qbapi_section.h"

#include "app/application.h"
#include "common/trace_log.h"

namespace kelv {

CQbapiSectionLock::CQbapiSectionLock(CNestLog& log, const wchar_t* holder) : m_log(log), m_holder(holder)
{
    Trace(L"--> Lock IN");
    GetApp().G_QbapiSection.lock();
    Trace(L"<-- Lock OUT");
}

CQbapiSectionLock::~CQbapiSectionLock()
{
    Trace(L"--> UnLock IN");
    GetApp().G_QbapiSection.unlock();
    Trace(L"<-- UnLock OUT");
}

void CQbapiSectionLock::Trace(const wchar_t* step)
{
    if (m_holder)
        m_log.Write(L"%s G_QbapiSection %s\n", step, m_holder);
    else
        m_log.Write(L"%s G_QbapiSection\n", step);
}

} // namespace kelv
