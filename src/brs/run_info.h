#pragma once

#include "brs/run_outcome.h"
#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/programs.h"

#include <windows.h>

namespace kelv {

// Whether this thread now acts with the user's own rights, as every step on a result file must: the folder is what the
// driver's registry module answers, and the module may keep it where the user's unelevated programs can write it. When
// not, the trace log says why, and the caller leaves the file alone.
[[nodiscard]] bool MayTouchResultFile(const ActingAsUser& user);

// What the caller of a BRS run gives.
struct BrsRunInputs
{
    CString printerName{};
    CString guardQualifier{}; // Runs for one device exclude each other only when this is the same.
    CString registrySubKey{}; // Where the result record goes.
    CString outputFolder{};
    CString portName{}; // When given, the printer need not have a port.
};

// The names and folders of one BRS run, the device's serial number, and how the run went. An operation that fails
// leaves its reason in `outcome`.
class CBRSRunInfo
{
public:
    // Takes the inputs, and finds out the rest about the printer.
    bool Initialize(const BrsRunInputs& inputs);
    bool SetOutputFolder(const CString& folder);
    bool ReadDriverFolder();
    bool ReadSystemDirectory();
    bool ReadSpoolerInfo(bool needsPort);

    // Also sets the result file's path.
    bool SetSerial(ByteSpan field);
    // Empty unless it is all hexadecimal digits.
    CString GetSerial() const;
    bool MakeResultPath();
    // Empty without a usable serial or without an output folder.
    CString ResultPathOf(const CString& serialText) const;

    bool SerialFileExists() const;
    void DeleteResultFile() const;

    // Both are false, for the caller to return.
    bool Fail(std::int32_t error);
    bool Fail(BrsStage stage, std::uint32_t page, std::int32_t error);

    CString printerName;
    CString driverName;
    CString portName;
    CString guardQualifier;
    HKEY registryRoot = HKEY_LOCAL_MACHINE;
    CString registrySubKey;
    CString outputFolder;
    CString resultPath;
    std::uint32_t bytesWritten = 0;
    CString systemDirectory;
    CString driverFolder;
    CString serial;
    BrsOutcome outcome;
};

} // namespace kelv
