// The templates of the printer-mode dialogs and their controls. The numbers are the resource module's.
#pragma once

// Never shown: the stacker mode has nothing to say to the user, so any template serves. Installed resource modules
// have this one; in the sample module it is the about box's.
#define IDD_STACKER_MODE 104

#define IDD_PAPER_INFO 176
#define IDC_PINFO_TITLE 32179
#define IDC_PINFO_FAIL 32180
#define IDC_PINFO_SOURCE1 32181
#define IDC_PINFO_SOURCE2 32182
#define IDC_PINFO_SIZE1 32191
#define IDC_PINFO_SIZE2 32192
#define IDC_PINFO_MEDIA1 32201
#define IDC_PINFO_MEDIA2 32202
#define IDC_PINFO_SIZE_LABEL1 32211
#define IDC_PINFO_SIZE_LABEL2 32212
#define IDC_PINFO_MEDIA_LABEL1 32221
#define IDC_PINFO_MEDIA_LABEL2 32222
#define IDC_PINFO_FRAME1 32231
#define IDC_PINFO_FRAME2 32232
#define IDC_PINFO_PICTURE1 32241
#define IDC_PINFO_PICTURE2 32242
