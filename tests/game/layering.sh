#!/bin/sh
# The layering the libraries promise: the adventure's own test program loads no
# display, GL or sound library; tindlebay-text carries none of the render tool's
# command line; the application shell (app/ without main) includes nothing of game/;
# the platform layer, the engine and the drawing include nothing of the layers above
# them; the page's program includes nothing of the terminal front end.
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

if grep -rnE --include='*.h' --include='*.cpp' '#include "(app|game|text|tools|web)/' \
        "$source_dir"/util "$source_dir"/audio "$source_dir"/graphics; then
    echo "the platform layer, engine or drawing includes a layer above it"
    status=1
fi

if grep -nE '#include "text/|/text/' "$source_dir"/web/*.h "$source_dir"/web/*.cpp "$source_dir"/web/CMakeLists.txt; then
    echo "the page's program includes or compiles the terminal front end"
    status=1
fi
exit $status
