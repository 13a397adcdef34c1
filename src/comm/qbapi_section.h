#pragma once

namespace kelv {

class CNestLog;

/// Holds G_QbapiSection, which keeps the process's conversations with the
/// printer apart, and traces its taking and leaving ("--> Lock IN
/// G_QbapiSection <holder>" and so on).
class CQbapiSectionLock
{
public:
    explicit CQbapiSectionLock(CNestLog& log, const wchar_t* holder = nullptr);
    ~CQbapiSectionLock();
    CQbapiSectionLock(const CQbapiSectionLock&) = delete;
    CQbapiSectionLock& operator=(const CQbapiSectionLock&) = delete;

private:
    void Trace(const wchar_t* step);

    CNestLog& m_log;
    const wchar_t* m_holder;
};

} // namespace kelv
