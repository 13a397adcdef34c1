#include "standins/programs/browser.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    standin::browser::NoteAddress(kelv::CString(arguments).Trim(L" \""));
    return 0;
}
