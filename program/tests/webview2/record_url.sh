#!/bin/sh
# Stands in for the default browser: wine's winebrowser starts it with the
# address that the program asked the system to open.
printf '%s\n' "$1" >>"$VSI_BROWSER_RECORD"
