// The sample step guide, "Clearing a Paper Jam". The library learns these numbers from the step table alone.
#pragma once

#define IDR_SAMPLE_GUIDE 60000

#define IDS_GUIDE_OPEN_COVER 60001
#define IDS_GUIDE_REMOVE_PAPER 60002
#define IDS_GUIDE_CHECK_SCRAPS 60003
#define IDS_GUIDE_DONE 60004

#define IDB_GUIDE_OPEN_COVER 60010
#define IDB_GUIDE_REMOVE_PAPER_1 60011
#define IDB_GUIDE_REMOVE_PAPER_2 60012
#define IDB_GUIDE_REMOVE_PAPER_3 60013
#define IDB_GUIDE_DONE 60014

// A bitmap with transparent corners, for trying the picture control.
#define IDB_SAMPLE_SHEET 60015
