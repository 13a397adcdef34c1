#pragma once

// The driver's downloader module, and the server behind it, which at first has nothing.

#include "standins/state/store.h"
#include "support/downloader_interface.h"

#include <string>

namespace standin::downloader {

inline constexpr wchar_t kModule[] = L"K_FRESKA.DLL";

// Results of the module.
inline constexpr int kCancelled = -10;
inline constexpr int kNotOnServer = -9;
inline constexpr int kNoConnection = -6;

// The text of Content.xml beside this file, whose version is 1.0.
std::string SampleContent();
// For every model. `version` is what the server says when asked.
void PublishContent(std::string_view xml, const CString& version = L"1.0");

// Every download then ends at once with this result; 0 ends that.
void FailWith(int result);
// While on, a download stops half-way, until it is cancelled.
void Hold(bool hold);
// While on, a download tells its callback half-way that it gives up.
void Abandon(bool abandon);

// Such as "18 Jet 400 Content (97)" for a download's code, software and item code, or "DL_Cancel".
std::vector<CString> Calls();
// The folder that the latest download was given; empty when it was given none.
CString LastFolder();

// For the module and the other stand-ins.
inline Store State()
{
    return Store(L"Downloader");
}
// Each file of this folder is part of the software.
CString ServerFolder(kelv::DownloadItemCode item);

} // namespace standin::downloader
