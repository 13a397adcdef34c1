#pragma once

// The start of the ink query in a fixed link: a format for the profile's "IOURLMDL" and the nation code.
#define IDS_INK_QUERY_HEADER 31087
#define IDS_INK_QUERY_TEXT 31092
