#include "platform/format.h"
#include "standins/state/store.h"

// A "PrnDll" module other than the library itself. It records its arguments and gives the result that a test stored.
extern "C" __declspec(dllexport) int PrSetRegDefaultValue(const wchar_t* printer, const wchar_t* driver,
                                                          const wchar_t* port, const wchar_t* model,
                                                          const wchar_t* modelDataFile)
{
    const standin::Store store(L"DefaultWriter");
    store.Record(L"calls", kelv::FormatText(L"%s|%s|%s|%s|%s", printer, driver, port, model, modelDataFile));
    return store.Number(L"result");
}
