/*
 * Checks that a notice counts as open only if its named mutex can be opened with full access. Each
 * row creates the mutex under the name the notice uses, with chosen rights or not at all, and then
 * asks the check. Without a printer name the answer is no even while the mutex exists.
 */
#include "notices/open_notices.h"

#include "platform/format.h"
#include "platform/handles.h"
#include "platform/sync.h"
#include "support/rig.h"

#include <sddl.h>

using namespace kelv;

namespace {

// A mutex of that name, which this user may open with no more than `rights`.
UniqueHandle MutexWithRights(const CString& name, const wchar_t* rights)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The one entry in the access list allows Everyone the given rights, and whatever is not
    // listed is denied.
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(FormatText(L"D:(A;;%s;;;WD)", rights),
                                                                     SDDL_REVISION_1, &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{.nLength = sizeof attributes, .lpSecurityDescriptor = descriptor};
    UniqueHandle mutex(CreateMutexW(&attributes, FALSE, name));
    // The system keeps its own copy with the mutex, so the descriptor can go at once.
    LocalFree(descriptor);
    return mutex;
}

TEST(OpenNotices, OnlyAMutexThatOpensWithEveryRightTellsOfAnOpenNotice)
{
    const struct
    {
        const char* name;
        Notice notice;
        const wchar_t* printer;
        const wchar_t* rights; // Null: no mutex.
        bool isOpen;
    } cases[] = {
        {"none", Notice::Print, L"Jet", nullptr, false},
        {"full access", Notice::Print, L"Jet", L"GA", true},
        {"wait only", Notice::Print, L"Jet", L"0x00100000", false},
        {"question, full access", Notice::EntryIcon, L"Jet", L"GA", true},
        {"question, wait only", Notice::EntryIcon, L"Jet", L"0x00100000", false},
        {"shared printer", Notice::InkEnd, L"\\\\server\\Jet", L"GA", true},
        {"no printer", Notice::Print, L"", L"GA", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const CString name = NoticeMutexName(row.notice, row.printer, kInkEndNoticeFlags);
        // Held until the end of the row, because the name vanishes with the last handle.
        const UniqueHandle mutex = row.rights ? MutexWithRights(name, row.rights) : UniqueHandle();
        ASSERT_EQ(static_cast<bool>(mutex), row.rights != nullptr);
        EXPECT_EQ(MultiPrintNotifyDlgCheck(row.notice, row.printer, kInkEndNoticeFlags), row.isOpen);
        if (row.notice == Notice::EntryIcon)
            EXPECT_EQ(MultiEntryIconDlgCheck(row.printer), row.isOpen);
    }
}

} // namespace
