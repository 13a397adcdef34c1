# demo_story FILE: the lines of the demo's story that .ci/run compares between the two processors, from its last run:
# a run that the guard ended and made again told part of it before.
# shellcheck shell=bash
demo_story() {
    awk '/ was ended and is started again/ { told = "" }
        /^    (host|window): / { told = told $0 "\n" }
        END { printf "%s", told }' "$1"
}
