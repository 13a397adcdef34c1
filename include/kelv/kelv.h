/* Kelv: the interface for host programs, in C or C++. Each family of exports has a header of its own. */
#ifndef KELV_KELV_H
#define KELV_KELV_H

#include "kelv/base.h"
#include "kelv/brs.h"
#include "kelv/cartridge_check.h"
#include "kelv/commands.h"
#include "kelv/ink.h"
#include "kelv/links.h"
#include "kelv/model.h"
#include "kelv/monitoring.h"
#include "kelv/notices.h"
#include "kelv/ordering.h"
#include "kelv/preferences.h"
#include "kelv/printer_modes.h"
#include "kelv/promotions.h"
#include "kelv/queries.h"
#include "kelv/queue.h"
#include "kelv/status_window.h"
#include "kelv/support.h"
#include "kelv/version.h"

#endif
