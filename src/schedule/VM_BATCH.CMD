#!/bin/sh
# A Volumark logging job, as the scheduler's crontab lines run it:
#
#   VM_BATCH.CMD REFERENCE DATADIR PROGRAMDIR [/c | /c=NNN] [/k]
#
# Changes to the data directory and starts the unattended run of the program in PROGRAMDIR
# (this script's own directory when empty) for the reference, passing the switches on. A
# scheduled run never waits for someone at a display: it runs on the console, its messages go to
# standard error (which cron mails to the user), and its exit status is the program's.
if [ $# -lt 3 ]; then
    echo "usage: VM_BATCH.CMD REFERENCE DATADIR PROGRAMDIR [/c | /c=NNN] [/k]" >&2
    exit 1
fi
reference=$1
data=$2
program_dir=$3
shift 3
[ -n "$program_dir" ] || program_dir=$(dirname "$0")
program=${program_dir%/}/volumark
if [ ! -x "$program" ]; then
    echo "VM_BATCH.CMD: no Volumark program at $program" >&2
    exit 127
fi
cd "$data" || { echo "VM_BATCH.CMD: cannot change to the data directory $data" >&2; exit 2; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# The data directory is named as well: the program would otherwise take another one where this
# one holds no Volumark.ini yet.
exec "$program" --data "$data" "/Ref=$reference" "$@"
