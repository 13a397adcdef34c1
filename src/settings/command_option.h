#pragma once

#include "platform/cstring.h"
#include "platform/private_folder.h"

#include <cstdint>
#include <optional>

namespace kelv {

// The hive that holds the Run entry from which a program was started.
enum class EntryHive { None = 0, CurrentUser = 1, LocalMachine = 2 };

// Every option of the monitor family's programs. One whose meaning only those programs know has its name here.
struct ProgramOptions
{
    CString printerName{};         // /P, or through /QOT
    CString driverName{};          // /D
    CString portName{};            // /O
    CString modelId{};             // /M
    std::int64_t statusWindow = 0; // /HWND
    CString optionFile{};          // /FU
    EntryHive entryHive{};         // /EF

    CString J{}, JI{}, QOM{}, RP{}, V{};
    bool R = false, S = false, E = false, C = false, U = false, I = false;
    bool SPL = false, DP = false, MON = false, ZM = false, PPMODE = false, BRS = false;

    // Ordering ink and maintenance boxes.
    CString T{}, L{}, N{}, IC{}, CN{}, TC{}, WPB{};
    bool A = false, ASMRT = false, MA = false, WA = false;

    // The ink monitor.
    CString X{}, PS{};
    bool PPOP = false;

    bool BSR = false;          // /BSR without a number from 1 to 3600,
    bool hasBsrNumber = false; // or with one.
    CString bsrValue{};

    bool trayIconEntry = false;      // /TD
    bool firstPromotion = false;     // /PR
    bool unclogDownload = false;     // /UCDL
    bool printNotice = false;        // /PN
    bool printQualityNotice = false; // /PNQ
    bool printWasteNotice = false;   // /PNW
    bool paperJamNotice = false;     // /PJN
    bool inkEndNotice = false;       // /IEPN
    bool dcInkNotice = false;        // /PND

    bool operator==(const ProgramOptions&) const = default;
};

// Those options on their way to a program in an option file, or as that program reads them. A file that was made
// outlives the object: the started program deletes it.
class CCommandOption : public ProgramOptions
{
public:
    CCommandOption() = default;
    explicit CCommandOption(const CString& commandText) { Parse(commandText); }

    // Takes the options of the text and of the file that its /FU names, deletes that file unless /EF is set, and
    // completes driver, port and model. False when a file cannot be read or files nest too deeply.
    bool Parse(const CString& commandText);
    // An unknown name is ignored.
    void SetOption(const CString& name, const CString& value);
    // Reads `optionFile` line by line. It follows no further /FU and deletes nothing.
    bool ReadOptionFileLines();
    bool CompleteDriverAndPort();
    bool CompleteModelID();

    // Makes an empty file in the temporary folder, for WriteOptionFile to fill. An elevated process makes none here:
    // WriteOptionFile places the whole file in a private folder of its own (PlacePrivateTempFile).
    bool MakeTempFileName();
    // Without the folder, or the full path of a file that an elevated process placed; empty when no file was made.
    const CString& TempFileName() const { return m_tempFileName; }
    // False also for a value that a line cannot hold. Deleting the file is then up to the caller.
    bool WriteOptionFile();
    bool CreateOptionFile();
    // Leaves no file when it fails.
    bool CreateOptionFileFor(const CString& printer, const CString& port, const CString& model);
    // Deletes `optionFile` from the temporary folder.
    bool DeleteOptionFile() const;

private:
    bool ReadOptions(const CString& text, int depth);
    bool FollowOptionFile(const CString& name, int depth);

    CString m_tempFileName;
    bool m_isPrivate = false;
};

// Deletes the file of that name, or else the one in the temporary folder. An elevated process removes only a file that
// it placed itself (RemovePrivateTempFile), or one that an elevated host handed over to it (RemoveHandedOverFile).
bool DeleteTempFileByName(const CString& name);

struct OptionFile
{
    CString path{};
    CString text{};
    // In an elevated process, a file that an elevated host handed over, held from its reading to its removal.
    LetGoFile handedOver{};
};

// The option file of that name, or else the one in the temporary folder. An elevated process reads a name as it stands
// only when it is a full path, never in the folder that it works in. It reads a file that it placed itself through its
// folder's handle, and one in a folder named as those that an elevated host hands over only when it is such a file,
// through the handles that judged it (OpenHandedOverFile): a folder of that name that the user made is read from not
// at all.
std::optional<OptionFile> ReadOptionFile(const CString& name);

} // namespace kelv
