// The templates of the delete-job confirmation and the connection-checker prompt, and their controls. The numbers are
// the resource module's.
#pragma once

#define IDD_CONNECTION_CHECKER 190
#define IDC_CHECKER_YES 35900
#define IDC_CHECKER_NO 35901
#define IDC_CHECKER_MESSAGE 35902

#define IDD_DELETE_JOB 191
#define IDC_DELETE_JOB_YES 35903
#define IDC_DELETE_JOB_NO 35904
#define IDC_DELETE_JOB_MESSAGE 35905
#define IDC_DELETE_JOB_NOT_AGAIN 35906
