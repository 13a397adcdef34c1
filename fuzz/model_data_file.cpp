/*
 * Loads the input as a model data file and splits the REGENTER lines of its Install section into
 * fields.
 */
#include "driverinfo/dat_text_file.h"
#include "fuzzer.h"
#include "platform/numbers.h"

using namespace kelv;

void Fuzz(ByteSpan input)
{
    CDatTextFile file;
    if (!file.Load(input) || !file.FindSection(L"Install"))
        return;
    while (const auto line = file.GetKeyValue(L"REGENTER")) {
        // Five indexes whatever the line holds, so GetField is also asked for absent fields.
        for (int index = 0; index < 5; ++index) {
            const CString field = CDatTextFile::GetField(*line, index);
            Require(CDatTextFile::Unquote(field).GetLength() <= field.GetLength());
            if (CDatTextFile::ClassifyValue(field) == CDatTextFile::ValueType::Number)
                ParseInt(field, 0);
        }
    }
}
