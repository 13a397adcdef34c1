// Measures the model's data inside the library: loading the XML files against MSXML's own parsing and walking of
// them, loading and a status lookup with ten times the entries, and a trace scope while tracing is off. The lookup
// uses the data of the process, which is fixed once, so each size is looked up in a process of its own: this program
// started again with "--lookup DRIVER".
#include "app/application.h"
#include "bench/figures.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/com.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "standins/driver/driver_package.h"
#include "standins/driver/installed_owners.h"
#include "standins/printer/status_reply.h"
#include "status/status_decoding.h"
#include "status/status_info.h"
#include "status/status_record.h"
#include "status/trouble_info.h"

#include <msxml.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

namespace {

using kelv::ComPtr;
using kelv::CString;
using kelv::UniqueBstr;

// The original counts as one of these, so TenfoldEntries adds nine copies of each list. main
// relies on the exact factor when it compares the entry counts of the two children.
constexpr int kCopies = 10;
constexpr const wchar_t* kXmlFiles[] = {L"ErrorInfo.xml", L"InkInfo.xml", L"CommonInfo.xml"};
// The suffix makes a driver name of its own, and with it a data folder of its own. Its space is
// one reason why LookUpInChild puts the name in quotes.
constexpr wchar_t kTenfoldSuffix[] = L" x10";

// In a copy an entry's code is one that no printer reports, so that a lookup passes over it.
struct EntryList
{
    const char* tag;
    const char* codeAttribute; // Null: the entry is keyed by its name, and the copies follow the original.
};
constexpr EntryList kEntryLists[] = {
    {"Status", "StatusCode"}, {"Error", "ErrorCode"}, {"Warning", "WarningCode"},
    {"Other", nullptr},       {"PopUp", nullptr},
};

// Works on the text, not on a parsed document. A list is found by its tag at the start of a line
// with exactly two spaces before it, so a tag of the same name that is indented deeper, or one
// with attributes, is not taken for it.
std::string TenfoldEntries(std::string text)
{
    for (const EntryList& list : kEntryLists) {
        const std::string open = std::string("\n  <") + list.tag + ">";
        const std::string close = std::string("\n  </") + list.tag + ">";
        const std::size_t start = text.find(open);
        const std::size_t end = text.find(close);
        if (start == std::string::npos || end == std::string::npos)
            bench::Fail("ErrorInfo.xml lacks a list");
        const std::size_t inner = start + open.size();
        const std::string entries = text.substr(inner, end - inner);
        std::string copy = entries;
        // Every code in the copied text becomes the same one: StatusCode="04" would turn into
        // StatusCode="EE". The original entries keep their codes.
        if (list.codeAttribute)
            copy = std::regex_replace(entries, std::regex(std::string(list.codeAttribute) + "=\"[^\"]*\""),
                                      std::string(list.codeAttribute) + "=\"EE\"");
        std::string copies;
        for (int index = 1; index < kCopies; ++index)
            copies += copy;
        // Coded copies go in front, so a search from the front passes nine times the list before
        // it reaches the first real entry. Named copies go behind, so the original is met first.
        // The insertion shifts the text, which is harmless because each turn searches for its tags
        // afresh.
        text.insert(list.codeAttribute ? inner : end, copies);
    }
    return text;
}

CString DataFolder(const CString& driverName)
{
    return kelv::SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\" + driverName + L"\\UT";
}

// The model's files as they are, and beside them a driver whose ErrorInfo.xml has ten times the entries.
CString WriteTenfoldData(const standin::DriverPackage& driver)
{
    const CString tenfold = CString(driver.driverName.c_str()) + kTenfoldSuffix;
    const CString folder = DataFolder(tenfold);
    // Creates missing parent folders too. The result is not looked at, because the folder may
    // remain from an earlier run; if it could not be made, the first write below fails and ends
    // the program.
    SHCreateDirectoryExW(nullptr, folder, nullptr);
    for (const wchar_t* file : kXmlFiles) {
        auto bytes = kelv::ReadFileBytes(DataFolder(driver.driverName.c_str()) + L"\\" + file);
        if (!bytes)
            bench::Fail("a model file is missing");
        if (std::wcscmp(file, L"ErrorInfo.xml") == 0) {
            const std::string text = TenfoldEntries(std::string(bytes->begin(), bytes->end()));
            bytes->assign(text.begin(), text.end());
        }
        if (!kelv::WriteFileBytes(folder + L"\\" + file, *bytes))
            bench::Fail("the tenfold data cannot be written");
    }
    return tenfold;
}

// MSXML's own work on a file: parse it, and visit every node, name, attribute and text.
void Walk(IXMLDOMNode* node)
{
    BSTR name = nullptr;
    node->get_nodeName(&name);
    // The getter hands over a string that the caller must free. Each one is given an owner at
    // once, so that repeated walks don't pile up memory.
    const UniqueBstr ownedName(name);
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    // Text is asked of text nodes only. On an element, get_text gathers the text of everything
    // below it, so the same characters would be fetched again at each level.
    if (type == NODE_TEXT) {
        BSTR text = nullptr;
        node->get_text(&text);
        const UniqueBstr ownedText(text);
    }
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    // MSXML answers S_FALSE with a null pointer for a node that cannot have attributes, such as a
    // text node. Comparing with S_OK keeps that case out, where SUCCEEDED would let it in.
    if (node->get_attributes(attributes.Put()) == S_OK && attributes) {
        long count = 0;
        attributes->get_length(&count);
        for (long index = 0; index < count; ++index) {
            ComPtr<IXMLDOMNode> attribute;
            if (attributes->get_item(index, attribute.Put()) != S_OK)
                continue;
            BSTR attributeName = nullptr;
            attribute->get_nodeName(&attributeName);
            const UniqueBstr ownedAttributeName(attributeName);
            VARIANT value{};
            attribute->get_nodeValue(&value);
            // Frees the string that get_nodeValue allocated inside the variant.
            VariantClear(&value);
        }
    }
    ComPtr<IXMLDOMNodeList> children;
    if (node->get_childNodes(children.Put()) != S_OK || !children)
        return;
    long count = 0;
    children->get_length(&count);
    for (long index = 0; index < count; ++index) {
        ComPtr<IXMLDOMNode> child;
        if (children->get_item(index, child.Put()) == S_OK)
            Walk(child.Get());
    }
}

void ParseAndWalk(const CString& folder)
{
    for (const wchar_t* file : kXmlFiles) {
        ComPtr<IXMLDOMDocument> document;
        if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                    document.PutVoid())))
            bench::Fail("MSXML is not there");
        // A document loads asynchronously by default. Then load could return before the parsing is
        // done, and the walk would see an incomplete tree.
        document->put_async(VARIANT_FALSE);
        document->put_resolveExternals(VARIANT_FALSE);
        const UniqueBstr path(SysAllocString(folder + L"\\" + file));
        VARIANT source{};
        source.vt = VT_BSTR;
        // The variant only borrows the string, which path owns and frees. A VariantClear here
        // would free it twice.
        source.bstrVal = path.Get();
        VARIANT_BOOL loaded = VARIANT_FALSE;
        ComPtr<IXMLDOMElement> root;
        // A file that does not parse gives S_FALSE and leaves loaded false, and a document without
        // a root gives S_FALSE as well. Walk therefore gets a real node.
        if (document->load(source, &loaded) != S_OK || !loaded || document->get_documentElement(root.Put()) != S_OK)
            bench::Fail("MSXML does not load a model file");
        Walk(root.Get());
    }
}

void Load(const CString& driverName)
{
    // A new object on each call, so that no turn of the benchmark finds its object already
    // initialized.
    kelv::CLoadDependXml data(driverName);
    if (!data.Initialize(kelv::READ_XML_UI_DISP))
        bench::Fail("the library does not load the model's data");
}

// In the child: microseconds per lookup, the status number found, and the number of status entries.
int Lookup(const char* driverName)
{
    // main branches off to this function before it enters an apartment, so the child needs its
    // own.
    const kelv::ComApartment apartment;
    kelv::CLoadDependXml* data = kelv::GetApp().EnsureXmlData(kelv::ToWide(driverName));
    if (!data || !data->Initialize(kelv::READ_XML_UI_DISP))
        bench::Fail("the child does not load the model's data");
    // A ready printer's status is looked up in the whole of the status list.
    const auto reply = standin::printer::SampleStatus(standin::Model::Desktop, standin::printer::Condition::Ready);
    kelv::QO_PRINTER_STATUS record;
    if (!kelv::ConvertStatusInfo(record, reply.Binary()))
        bench::Fail("the sample reply does not decode");
    kelv::StatusNumber found = kelv::StatusNumber::None;
    // The other side does nothing, and its figure is not used. The number found is that of the
    // last turn.
    const auto [lookup, unused] = bench::SideBySide(
        [&](int) {
            kelv::TroubleInfo trouble;
            found = kelv::CStatusInfo::GetStatusNo2(record, trouble);
        },
        [](int) {}, 20000);
    // LookUpInChild parses this line, so both formats must change together: "1.5 4 30" would mean
    // 1.5 microseconds, status number 4 and 30 entries. Nothing else may be printed to standard
    // output before it.
    std::printf("%g %d %zu\n", lookup, static_cast<int>(found), data->errorInfo.clStatus.size());
    return 0;
}

struct LookedUp
{
    double microseconds = 0;
    int statusNumber = -1;
    std::size_t statusEntries = 0;
};

LookedUp LookUpInChild(const CString& driverName)
{
    kelv::UniqueHandle readEnd;
    kelv::UniqueHandle writeEnd;
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(inherited), .bInheritHandle = TRUE};
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &inherited, 0))
        bench::Fail("no pipe to the child");
    // Both ends were created inheritable; the child is to get the write end only.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    // The first word stands for the program's name, so that the child's main counts three
    // arguments. The string is not const because CreateProcessW may write to its command line.
    std::wstring line = L"kelv_bench_model --lookup \"" + std::wstring(driverName.GetString()) + L"\"";
    STARTUPINFOW startup{.cb = sizeof(startup),
                         .dwFlags = STARTF_USESTDHANDLES,
                         .hStdInput = GetStdHandle(STD_INPUT_HANDLE),
                         .hStdOutput = writeEnd.Get(),
                         .hStdError = GetStdHandle(STD_ERROR_HANDLE)};
    PROCESS_INFORMATION started{};
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        bench::Fail("the child does not start");
    const kelv::UniqueHandle process(started.hProcess);
    const kelv::UniqueHandle thread(started.hThread);
    // The parent's copy must be closed before the reading starts. While a write end is open
    // anywhere, the pipe does not end, and the loop below would wait forever after the child has
    // gone.
    writeEnd.Reset();

    std::string output;
    char buffer[256];
    // Reads until the child's write end closes, which makes ReadFile fail. Waiting for the process
    // first could hang if its output filled the pipe.
    for (DWORD count = 0; ReadFile(readEnd.Get(), buffer, sizeof(buffer), &count, nullptr) && count > 0;)
        output.append(buffer, count);
    WaitForSingleObject(process.Get(), INFINITE);
    LookedUp result;
    if (std::sscanf(output.c_str(), "%lg %d %zu", &result.microseconds, &result.statusNumber, &result.statusEntries) !=
        3)
        bench::Fail("the child gave no figures");
    return result;
}

// The empty asm statement counts as a side effect, so the compiler can neither drop the call nor,
// with noinline, dissolve it into the loop.
[[gnu::noinline]] void EmptyCall(int)
{
    asm volatile("");
}

[[gnu::noinline]] void TracedCall(int value)
{
    asm volatile("");
    const kelv::CNestLog log(L"TracedCall()");
    log.Write(L"value = %d\n", value);
}

void MeasureTrace()
{
    // With tracing on, the figure would include the work of writing the log.
    if (kelv::CNestLog::IsOn())
        bench::Fail("tracing is on");
    // The pointers are volatile, so each turn loads them and makes an indirect call. Both sides
    // pay this alike, and the difference is the trace scope and its write.
    void (*volatile traced)(int) = TracedCall;
    void (*volatile empty)(int) = EmptyCall;
    const auto [scope, call] =
        bench::SideBySide([&](int index) { traced(index); }, [&](int index) { empty(index); }, 10'000'000);
    bench::ReportRatio("a trace scope and a write, tracing off, against an empty call", scope * 1000, call * 1000, "ns",
                       1.5);
}

} // namespace

int main(int argc, char** argv)
{
    // The library judges the installation's files, which an installer would have left to the administrators.
    standin::PlayInstallationOwners();
    // The child leaves before the driver is installed and reads the files that the parent has
    // already written.
    if (argc == 3 && std::strcmp(argv[1], "--lookup") == 0)
        return Lookup(argv[2]);

    const kelv::ComApartment apartment;
    const auto driver = standin::InstallDriver();
    driver.UnpackXml();
    const CString onefold = driver.driverName.c_str();
    // Must follow UnpackXml, whose files it reads and multiplies.
    const CString tenfold = WriteTenfoldData(driver);
    const CString folder = DataFolder(onefold);

    const auto [loading, walking] =
        bench::SideBySide([&](int) { Load(onefold); }, [&](int) { ParseAndWalk(folder); }, 20);
    // SideBySide's figures are in microseconds: 2500 is reported here as 2.5 ms, while
    // MeasureTrace multiplies by 1000 to get nanoseconds.
    bench::ReportRatio("loading the XML files, against MSXML parsing and walking them", loading / 1000, walking / 1000,
                       "ms", 2);

    const auto [tenfoldLoading, onefoldLoading] =
        bench::SideBySide([&](int) { Load(tenfold); }, [&](int) { Load(onefold); }, 5);
    bench::ReportRatio("loading with 10 times the entries, against the model's own", tenfoldLoading / 1000,
                       onefoldLoading / 1000, "ms", 12);

    const LookedUp onefoldLookup = LookUpInChild(onefold);
    const LookedUp tenfoldLookup = LookUpInChild(tenfold);
    // The comparison means something only if both children found the same status and the larger
    // list was really loaded: 30 entries must have become 300.
    if (onefoldLookup.statusNumber != tenfoldLookup.statusNumber ||
        tenfoldLookup.statusEntries != kCopies * onefoldLookup.statusEntries)
        bench::Fail("the tenfold data does not give the same status");
    bench::ReportRatio("a status lookup with 10 times the entries, against the model's own", tenfoldLookup.microseconds,
                       onefoldLookup.microseconds, "us", 12);

    MeasureTrace();
    return bench::ExitStatus();
}
