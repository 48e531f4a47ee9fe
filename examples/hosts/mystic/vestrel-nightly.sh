#!/bin/sh
# The nightly bulletin on Mystic: the last 30 days' top doors and callers as
# an ANSI display file in the theme's text directory, for the menu topdoors.
cd /mystic/vestrel || exit 1
exec /usr/bin/vlstats --days 30 --ansi /mystic/themes/default/text/topdoors.ans '#1'
