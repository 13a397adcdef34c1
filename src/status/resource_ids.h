// Identifiers that the status texts expect in the resource module. Also read by the resource compiler.
#pragma once

#define IDS_UNNAMED_PAPER_SIZE 1502

// A window that is never shown, in which a worker waits for the printer.
#define IDD_HIDDEN_WORKER 107
