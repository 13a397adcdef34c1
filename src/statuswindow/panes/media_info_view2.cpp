#include "statuswindow/panes/media_info_view2.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/encoding.h"
#include "status/printer_status.h"
#include "statuswindow/panes/media_info_view.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"

#include <span>

namespace kelv {
namespace {

constexpr std::uint8_t kFirstMediaInfoVersion = 2;
constexpr std::uint8_t kLastMediaInfoVersion = 4;
constexpr std::uint8_t kRollSourceClass = 3;
constexpr std::size_t kUserMediaNameOffset = 16;
// Only these groups get their size label at the start, and lose their picture when the sources are unknown.
constexpr std::size_t kGroupsLabelledAtStart = 2;

struct ItemGroup
{
    int picture;
    int source;
    int media;
    int sizeLabel;
    int size;
    int remainLabel;
    int remain;
};

constexpr ItemGroup kGroups[kMaxPaperSources] = {
    {IDC_SOURCE1_PICTURE, IDC_SOURCE1_NAME, IDC_SOURCE1_MEDIA, IDC_SOURCE1_SIZE_LABEL, IDC_SOURCE1_SIZE,
     IDC_SOURCE1_REMAIN_LABEL, IDC_SOURCE1_REMAIN},
    {IDC_SOURCE2_PICTURE, IDC_SOURCE2_NAME, IDC_SOURCE2_MEDIA, IDC_SOURCE2_SIZE_LABEL, IDC_SOURCE2_SIZE,
     IDC_SOURCE2_REMAIN_LABEL, IDC_SOURCE2_REMAIN},
    {IDC_SOURCE3_PICTURE, IDC_SOURCE3_NAME, IDC_SOURCE3_MEDIA, IDC_SOURCE3_SIZE_LABEL, IDC_SOURCE3_SIZE,
     IDC_SOURCE3_REMAIN_LABEL, IDC_SOURCE3_REMAIN},
};

} // namespace

bool CMediaInfoView2::Initialize(HWND dialog, HINSTANCE resources)
{
    const CNestLog log(L"CMediaInfoView2::Initialize()");
    if (PaperDisplayVersion() < kFirstDisplayVersion) {
        log.Write(L"The pane is disabled\n");
        return true;
    }
    CViewBase::Initialize(dialog, resources);

    const CLoadDependXml& xml = *GetApp().XmlData();
    SetDlgItemLocalizedText(dialog, xml.GetPSGrpBoxTitleKey(), IDC_SOURCES_TITLE);
    for (std::size_t index = 0; index < kMaxPaperSources; ++index) {
        BindMediaPicture(m_pictures[index], Item(kGroups[index].picture));
        SetDlgItemLocalizedText(dialog, xml.GetPSRemainTextKey(), kGroups[index].remainLabel);
    }
    // The third group's size label comes with its first source.
    for (const ItemGroup& ids : std::span(kGroups).first<kGroupsLabelledAtStart>())
        SetDlgItemLocalizedText(dialog, xml.GetPSSizeTextKey(), ids.sizeLabel);
    MeasureBand(IDC_INKTANK_END, IDC_BOX_END);
    ShowItems({IDC_BOX_END}, false);
    return true;
}

void CMediaInfoView2::EnableItemGroup(std::size_t index, bool enable) const
{
    const ItemGroup& ids = kGroups[index];
    EnableItems({ids.picture, ids.source, ids.media, ids.sizeLabel, ids.size, ids.remainLabel, ids.remain}, enable);
}

// All seven controls, whatever the group's source: a status then hides what its sources lack.
void CMediaInfoView2::ShowItemGroup(std::size_t index, bool show) const
{
    const ItemGroup& ids = kGroups[index];
    ShowItems({ids.picture, ids.source, ids.media, ids.sizeLabel, ids.size, ids.remainLabel, ids.remain}, show);
}

bool CMediaInfoView2::EnableWindow(bool enable)
{
    for (std::size_t index = 0; index < kMaxPaperSources; ++index)
        EnableItemGroup(index, enable && m_MediaInfoShow);
    // Only the first two pictures lose their image here: the third keeps its own until a status or a reset hides it,
    // so a pane shown again before the next status shows it disabled.
    for (std::size_t index = 0; !m_MediaInfoShow && index < kGroupsLabelledAtStart; ++index)
        m_pictures[index].SetBitmap(0);
    return CViewBase::EnableWindow(enable);
}

bool CMediaInfoView2::ShowWindow(bool show)
{
    // The template keeps the title hidden like every text of the pane: it goes with the groups, so that a hidden pane
    // leaves no stray title behind.
    ShowItems({IDC_SOURCES_TITLE}, show);
    for (std::size_t index = 0; index < kMaxPaperSources; ++index)
        ShowItemGroup(index, show);
    return CViewBase::ShowWindow(show);
}

void CMediaInfoView2::SetViewPos(int x, int y)
{
    const POINT by = MoveOrigin(x, y);
    MoveItems({IDC_SOURCES_TITLE}, by);
    for (const ItemGroup& ids : kGroups)
        MoveItems({ids.picture, ids.source, ids.media, ids.sizeLabel, ids.size, ids.remainLabel, ids.remain}, by);
}

void CMediaInfoView2::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&)
{
    if (!IsVisible() || !m_dialog)
        return;
    const MediaInfoV2& media = status.GetStatusRecord().mediaInfo;
    m_MediaInfoShow =
        status.HasStatus() && media.version >= kFirstMediaInfoVersion && media.version <= kLastMediaInfoVersion;
    if (!m_MediaInfoShow)
        return ResetItemGroups();

    EnableItems({IDC_SOURCES_TITLE}, true);
    m_groupCount = media.sourceCount;
    if (m_groupCount == 0 || m_groupCount > kMaxPaperSources)
        return;
    for (std::size_t index = 0; index < kMaxPaperSources; ++index) {
        if (index < m_groupCount)
            SetItemGroupViewOfStatus(index, status);
        else
            ShowItemGroup(index, false);
    }
}

void CMediaInfoView2::SetItemGroupViewOfStatus(std::size_t index, const CPrinterStatus& status)
{
    const ItemGroup& ids = kGroups[index];
    const int source = static_cast<int>(index);
    EnableItemGroup(index, true);
    ShowItemGroup(index, true);
    m_pictures[index].SetBitmap(static_cast<UINT>(status.GetPaperImageID(source)));
    UpdateText(Item(ids.source), status.GetPaperSourceName(source));
    UpdateText(Item(ids.media), status.GetUserMediaNumber(source) != 0 ? status.GetUserMediaNameNumberForV2(source)
                                                                       : status.GetMediaNameForV2(source));
    UpdateText(Item(ids.sizeLabel), status.GetPaperSizeText(source));
    UpdateText(Item(ids.size), status.GetPaperWidthText(source));

    const bool isRoll = status.GetMediaEntryByte0(source) == kRollSourceClass;
    if (isRoll)
        UpdateText(Item(ids.remain), status.GetPaperRemainText(source, status.GetMediaEntryKind(source)));
    ShowItems({ids.remainLabel, ids.remain}, isRoll);
}

// Hides the second group, and of the others their pictures and the third's remainder: what else was shown stays,
// disabled and empty but for its labels.
void CMediaInfoView2::ResetItemGroups()
{
    m_groupCount = 0;
    for (std::size_t index = 0; index < kMaxPaperSources; ++index) {
        const ItemGroup& ids = kGroups[index];
        for (const int text : {ids.source, ids.media, ids.size, ids.remain})
            UpdateText(Item(text), {});
        EnableItemGroup(index, false);
        ShowItems({ids.picture}, false);
    }
    const ItemGroup& second = kGroups[1];
    ShowItems({second.source, second.media, second.sizeLabel, second.size, second.remainLabel, second.remain}, false);
    ShowItems({kGroups[2].remainLabel, kGroups[2].remain}, false);
}

void CMediaInfoView2::SetUserMediaName(int index, ByteSpan reply) const
{
    ByteReader reader(reply);
    if (index < 0 || index >= std::ssize(kGroups) || !reader.Skip(kUserMediaNameOffset))
        return;
    if (const auto name = reader.LengthPrefixed())
        UpdateText(Item(kGroups[index].media), ToWide(AsText(*name), CP_THREAD_ACP));
}

} // namespace kelv
