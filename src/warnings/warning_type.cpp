#include "warnings/warning_type.h"

#include "app/application.h"
#include "app/texts.h"

namespace kelv {

CString TextSource::Read() const
{
    if (m_key)
        return GetLocalizedString(m_key);
    return m_number != 0 ? LoadResModuleString(m_number) : CString();
}

WarningTexts UnderGeneralHeading(WarningTexts texts)
{
    texts.messages = {GetLocalizedString(L"IDS_DLG_NONGEN_001"), std::nullopt, texts.messages[0], texts.messages[2]};
    return texts;
}

bool HasWarningTemplate(UINT templateId)
{
    const HINSTANCE module = GetApp().ResourceHandle();
    return module && templateId != 0 && FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
}

} // namespace kelv
