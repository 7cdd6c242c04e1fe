#!/bin/sh
# The layering the libraries promise: the adventure's own test program loads no
# display, GL or sound library; tindlebay-text carries none of the render tool's
# command line; the application shell (app/ without main) includes nothing of game/.
# Usage: layering.sh ADVENTURE_TESTS TINDLEBAY_TEXT SOURCE_DIR
set -u
adventure_tests=$1
text_program=$2
source_dir=$3
status=0

libraries=$(ldd "$adventure_tests") || { echo "ldd failed on $adventure_tests"; exit 1; }
if echo "$libraries" | grep -Ei 'libSDL|libGL|libGLU|libGLEW|libportaudio|libasound|libjack|libX11'; then
    echo "the adventure's tests load the libraries above"
    status=1
fi
symbols=$(nm -C "$adventure_tests") || { echo "nm failed on $adventure_tests"; exit 1; }
if echo "$symbols" | grep -E ' (SDL_[A-Za-z]|gl[A-Z][A-Za-z]|Pa_[A-Z]|AudioSingleton::)' | head -5 | grep .; then
    echo "the adventure's tests hold the symbols above"
    status=1
fi

symbols=$(nm -C "$text_program") || { echo "nm failed on $text_program"; exit 1; }
if echo "$symbols" | grep -E 'parseRenderArguments|readStepTable|RenderOptions' | head -5 | grep .; then
    echo "tindlebay-text holds the render tool's pieces above"
    status=1
fi

if grep -n '#include "game/' "$source_dir"/app/*.h "$source_dir"/app/*.cpp | grep -v '/app/main\.cpp:'; then
    echo "the app library includes the game above"
    status=1
fi
exit $status
