/*
 * Reads the user's country from the current user's registry, afresh on each call, and turns a
 * country into the address of a privacy page by a fixed table. The two steps share no state, and
 * the second also accepts kUnknownNation.
 */
#include "common/nation.h"

#include "common/registry.h"
#include "platform/format.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kelv {
namespace {

struct PrivacyPage
{
    GEOID nation;
    const wchar_t* site;
    const wchar_t* protocol = L"https";
};

// The last row is also the default. The pages of Bulgaria and Serbia are addressed over plain HTTP.
constexpr PrivacyPage G_PrivacyPages[] = {
    {14, L"at"},  {21, L"be"},  {35, L"bg", L"http"}, {108, L"hr"},          {75, L"cz"},  {61, L"dk"},  {70, L"ee"},
    {77, L"fi"},  {84, L"fr"},  {94, L"de"},          {98, L"gr"},           {109, L"hu"}, {68, L"ie"},  {117, L"il"},
    {118, L"it"}, {141, L"lt"}, {140, L"lv"},         {163, L"mt"},          {176, L"nl"}, {177, L"no"}, {191, L"pl"},
    {193, L"pt"}, {200, L"ro"}, {203, L"ru"},         {271, L"rs", L"http"}, {143, L"sk"}, {212, L"si"}, {209, L"za"},
    {217, L"es"}, {221, L"se"}, {223, L"ch"},         {235, L"tr"},          {242, L"uk"},
};

CString UserText(const wchar_t* key, const wchar_t* name)
{
    // A missing key or value, or one larger than the 520 bytes asked for, gives empty text.
    return CRegistry(HKEY_CURRENT_USER, key).QueryStringValue(name, {}, MAX_PATH * sizeof(wchar_t));
}

} // namespace

GEOID GetNationCode()
{
    CString nation = UserText(L"Software\\Norvo\\KELV3\\Debug", L"Debug_Nation");
    if (nation.IsEmpty())
        nation = UserText(L"Control Panel\\International\\Geo", L"Nation");
    return nation.IsEmpty() ? kUnknownNation : ParseInt(nation);
}

CString CPrivacyPageUrl::GetPrivacyPageUrl(GEOID nation)
{
    // The search leaves out the last row and, on a miss, ends on it, so the result can be
    // dereferenced: 94 finds "de", while 244 or kUnknownNation gives "uk".
    const PrivacyPage& page =
        *std::ranges::find(std::begin(G_PrivacyPages), std::end(G_PrivacyPages) - 1, nation, &PrivacyPage::nation);
    return FormatText(L"%s://%s.norvo.example/legal/privacy", page.protocol, page.site);
}

} // namespace kelv
