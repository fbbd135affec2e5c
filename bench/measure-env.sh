# The shared start of the measuring scripts, sourced after they set $script (their own path): without
# a display the script runs again under a virtual X server; sound goes to the dummy driver and OpenGL
# to Mesa's software renderer, as in the tests; $work is a temporary folder removed at exit.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$script" "$@"
fi
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
