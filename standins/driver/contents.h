#pragma once

#include "standins/driver/driver_package.h"

#include <optional>
#include <vector>

// The rows from which InstallDriver builds an installation. In any text of a
// row, {driver} and {model} stand for the driver name and the model ID.
namespace standin::contents {

// Empty for a row that holds for both models. Of two rows for one thing, the
// later holds.
using OnlyFor = std::optional<Model>;

// A file of the driver's folder.
struct File
{
    const wchar_t* installedAs;
    const wchar_t* built; // relative to the folder of the running program; left
                          // out when it was not built
    OnlyFor onlyFor = {};
};

// A value of the registry image.
struct ImageValue
{
    const wchar_t* key;
    const wchar_t* name;
    Setting value;
    OnlyFor onlyFor = {};
};

// A key of an INI-style file.
struct IniKey
{
    const wchar_t* section;
    const wchar_t* key;
    Setting value;
    OnlyFor onlyFor = {};
};

inline constexpr wchar_t kVifFile[] = L"K_DRIVER.VIF";
inline constexpr wchar_t kModelDataFile[] = L"K_MODELS.DAT";
inline constexpr wchar_t kResourceModule[] = L"K_RES_EN.DLL";
// Installed too, but used only when a test makes it the "ResDll" of the profile.
inline constexpr wchar_t kRightToLeftResourceModule[] = L"K_RES_RL.DLL";
inline constexpr wchar_t kStringsFile[] = L"K_STR_EN.TXT";

std::vector<File> Files();
// Built folders whose files all go into the utility folder.
std::vector<const wchar_t*> ImageFolders();
std::vector<ImageValue> ImageValues();
std::vector<IniKey> VifKeys();
std::vector<IniKey> ProfileKeys();

} // namespace standin::contents
